#include "app/scene_options.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "app/shown_messages.h"
#include "io/examples.h"
#include "io/surface_file.h"
#include "plot/panel_fields.h"
#include "plot/settings_table.h"

namespace parsurf {
namespace {

// The index of the surface named `name`, or nullopt.
std::optional<std::size_t> SurfaceNamed(const Scene& scene, const std::string& name) {
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    if (scene.surfaces[i].name == name) return i;
  }
  return std::nullopt;
}

// The failure of an option given for one surface: its text after the
// surface's name.
Failure OfSurface(Failure failure, const std::string& name) {
  failure.reason = "surface '" + name + "': " + failure.reason;
  return failure;
}

bool SetsASurfaceOption(const ParsedArguments& args) {
  for (const PanelFieldRow& row : kPanelFields) {
    if (row.group != FieldGroup::kSurface && row.group != FieldGroup::kBounds) continue;
    if (args.Has(row.option)) return true;
  }
  for (const SettingRow& row : SettingRows()) {
    if (row.scope == SettingScope::kSurface && args.names.count(row.option) != 0 &&
        args.Has(row.option)) {
      return true;
    }
  }
  return false;
}

// The texts the field options of one part of the line set into surface
// `index` (the view's options come only from the line before the first
// --surface, where they are the scene's).
void ReadFieldOptions(const ParsedArguments& args, std::size_t index, ViewRequest& view) {
  PanelTexts texts = TextsOf(view.scene, index);
  for (const PanelFieldRow& row : kPanelFields) {
    if (const auto* values = args.Values(row.option)) {
      texts[row.field] = (*values)[row.optionPosition];
      view.setByOption[index][IndexOf(row.field)] = true;
    }
  }
  SetTexts(view.scene, index, texts);
}

// The scene of --load or --example, or the defaults.
Status ReadStart(const ParsedArguments& args, ViewRequest& view) {
  const auto* load = args.Values("--load");
  const auto* example = args.Values("--example");
  if (load != nullptr && example != nullptr) {
    return OptionFailure("--load", "--load and --example cannot be given together");
  }
  // An empty name would reach the file system as no file at all.
  if (load != nullptr && load->front().empty()) {
    return OptionFailure("--load", "--load needs a file name");
  }
  if (load != nullptr) {
    Result<SurfaceDocument> document = LoadSurfaceDocument(load->front());
    if (!document) return document.failure();
    // The file's settings; the options read later override them, and a
    // --lang given has chosen the messages' language already.
    view.scene = std::move(document->scene);
    view.textsOrigin = load->front();
    if (args.Values("--lang") == nullptr) ShowMessagesInEnglish(view.scene.settings.english);
  }
  if (example != nullptr) {
    Result<SurfaceDocument> document = LoadExampleDocument(example->front());
    if (!document) {
      return OptionFailure("--example", "--example: " + FailureText(document.failure()));
    }
    view.scene = std::move(document->scene);
    view.textsOrigin = "--example " + example->front();
  }
  view.setByOption.assign(view.scene.surfaces.size(), {});
  return Ok();
}

}  // namespace

Status ReadSceneTexts(const ParsedArguments& args, ViewRequest& view) {
  if (Status start = ReadStart(args, view); !start) return start;
  ReadFieldOptions(args, 0, view);
  // Without a file, a first --surface with nothing before it names the
  // first surface.
  bool firstFree = view.textsOrigin.empty() && !SetsASurfaceOption(args);
  for (std::size_t part = 0; part < args.surfaces.size(); ++part) {
    const std::string& name = args.surfaces[part].name;
    if (name.empty()) return OptionFailure("--surface", "--surface needs a name");
    for (std::size_t earlier = 0; earlier < part; ++earlier) {
      if (args.surfaces[earlier].name == name) {
        return OptionFailure("--surface", "--surface " + name + " is given twice");
      }
    }
    const ParsedArguments own = args.OfSurface(part);
    // A name given once can only be one of the file's surfaces.
    std::optional<std::size_t> index = SurfaceNamed(view.scene, name);
    if (!index && firstFree) {
      // The first surface keeps the panel's texts unless its options say
      // otherwise.
      index = 0;
    } else if (!index) {
      if (!own.Has("--x") && !own.Has("--y") && !own.Has("--z")) {
        return OptionFailure("--surface", "surface '" + name +
                                              "': a new surface needs its expressions: give at "
                                              "least one of --x, --y and --z after --surface " +
                                              name);
      }
      if (view.scene.surfaces.size() >= kMostSurfaces) {
        return OptionFailure("--surface", "surface '" + name + "': a scene holds at most " +
                                              std::to_string(kMostSurfaces) + " surfaces");
      }
      index = view.scene.surfaces.size();
      view.scene.surfaces.push_back({});
      view.scene.surfaces[*index].texts = SurfaceTextsOf(DefaultPanelTexts());
      view.setByOption.push_back(view.setByOption[0]);
      for (const PanelFieldRow& row : kPanelFields) {
        if (row.group == FieldGroup::kSurface || row.group == FieldGroup::kBounds) {
          view.setByOption[*index][IndexOf(row.field)] = false;
        }
      }
    }
    view.scene.surfaces[*index].name = name;
    firstFree = false;
    ReadFieldOptions(own, *index, view);
  }
  return CheckScene(view.scene);
}

Status ReadSceneSettings(const ParsedArguments& args, unsigned takes, unsigned skip,
                         ViewRequest& view, const SettingsCheck& check) {
  FigureSettings first = view.Settings();
  if (Status read = ReadSettingOptions(args, takes, skip, first, check); !read) return read;
  view.scene.settings = first;
  view.scene.surfaces[0].look = first.surface;
  for (std::size_t part = 0; part < args.surfaces.size(); ++part) {
    const std::string& name = args.surfaces[part].name;
    const std::optional<std::size_t> index = SurfaceNamed(view.scene, name);
    if (!index) continue;  // not reached: ReadSceneTexts named every part's surface
    FigureSettings own = SettingsOf(view.scene, *index);
    if (Status read = ReadSettingOptions(args.OfSurface(part), takes, skip, own, check); !read) {
      return OfSurface(read.failure(), name);
    }
    view.scene.surfaces[*index].look = own.surface;
  }
  return Ok();
}

}  // namespace parsurf
