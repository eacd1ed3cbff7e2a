// Writing a file whole or not at all, for every file parsurf writes.
//
// WriteWholeFile writes the bytes to a temporary file in the target's folder
// and renames it over the target only once all of them are written and
// flushed to disk. It returns Ok() on success. On any failure the target is
// left as it was, no temporary file remains, and the failure names the file
// and gives the reason as the system states it ("No space left on device", "Permission
// denied", "Is a directory"). A target that exists but is not a regular file
// (a device, a named pipe) cannot be replaced: with NonRegularFiles::kUse it
// is written in place, which waits while a pipe has no reader; with kRefuse
// it is left alone and the reason is "not a regular file". The path is in the system's encoding, as
// program arguments are. Never throws (except std::bad_alloc).
//
// With a `stop`, the bytes are written a few megabytes at a time and the
// flag is looked at before each piece and before the rename: once it is set
// the writing ends, the target keeps what it held, no temporary file remains
// and the failure is StoppedWriting's.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "expr/stop_request.h"
#include "plot/failure.h"

namespace parsurf {

// What a file that is not a regular one (a named pipe, a device) is to a
// reader or writer: used where it is, as the command line does with
// `<(...)` or /dev/stdout, or refused at once, as the windows do so that no
// open or read that waits for another process can hold them.
enum class NonRegularFiles { kUse, kRefuse };

inline constexpr const char* kNotRegularFile = "not a regular file";
inline constexpr const char* kWriteStopped = "the writing was stopped";

// The failure of a write that was stopped (IsStopped), its reason
// kWriteStopped.
inline Failure StoppedWriting(const std::string& path) {
  return {FailureKind::kStopped, path, {}, kWriteStopped, {}};
}

[[nodiscard]] Status WriteWholeFile(const std::string& path, std::string_view bytes,
                                    NonRegularFiles special = NonRegularFiles::kUse,
                                    const StopRequest* stop = nullptr);

// The same, for a file written as it is made, piece by piece: Open, then
// Write each piece, then Commit. The target is replaced only by Commit;
// until then (a failure, a stop, or the writer dropped without Commit) it
// keeps what it held and the temporary file is removed. A target that is
// not a regular file is written in place as the pieces come (kUse). After
// a failure every later call gives it again. Never throws (except
// std::bad_alloc).
class WholeFileWriter {
 public:
  WholeFileWriter();
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  [[nodiscard]] Status Open(const std::string& path,
                            NonRegularFiles special = NonRegularFiles::kUse,
                            const StopRequest* stop = nullptr);
  [[nodiscard]] Status Write(std::string_view bytes);
  [[nodiscard]] Status Commit();

 private:
  struct Target;
  std::unique_ptr<Target> target_;
  std::string path_;
  const StopRequest* stop_ = nullptr;
  Status status_ = Ok();
};

}  // namespace parsurf
