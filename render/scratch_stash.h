// ScratchStash: picture-sized scratch vectors kept between runs.
//
// A run takes its buffers from the stash and gives them back when it is
// done with them, so that the next run of the same size finds their memory
// already in place: a freshly allocated buffer of a few megabytes costs
// more in page faults than filling it does. At most kKept vectors of each
// type are kept, and only those that hold something and take at most
// kMostBytes (a picture of about 2000 x 2000 pixels): the memory of a huge
// picture goes back to the system once its run is done.
// Take and Give may be called from any thread. Never throws except
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace parsurf {

template <typename T>
class ScratchStash {
 public:
  static constexpr std::size_t kKept = 4;
  static constexpr std::size_t kMostBytes = std::size_t{16} << 20;

  // A vector kept earlier, of unspecified contents and size, or an empty one.
  static std::vector<T> Take() {
    const std::lock_guard<std::mutex> lock(Mutex());
    std::vector<std::vector<T>>& kept = Kept();
    if (kept.empty()) return {};
    std::vector<T> taken = std::move(kept.back());
    kept.pop_back();
    return taken;
  }

  static void Give(std::vector<T>&& vector) {
    if (vector.capacity() == 0 || vector.capacity() > kMostBytes / sizeof(T)) return;
    std::vector<T> given = std::move(vector);
    const std::lock_guard<std::mutex> lock(Mutex());
    std::vector<std::vector<T>>& kept = Kept();
    if (kept.size() < kKept) kept.push_back(std::move(given));
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::vector<T>>& Kept() {
    static std::vector<std::vector<T>> kept;
    return kept;
  }
};

}  // namespace parsurf
