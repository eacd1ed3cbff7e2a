/*
 * Edits a scene's surfaces in place and picks names and line colours for the new ones. AddSurface
 * and DuplicateSurface check the limits first, so a refusal leaves the scene untouched; they then
 * name every surface, build the new one apart from the scene and insert it last. Names are
 * compared through SurfaceLabel, so an unnamed surface still holds the label it goes by. Inserting
 * or removing a surface shifts the index of those after it by one.
 */
#include "ui/scene_edits.h"

#include <array>
#include <iterator>
#include <utility>

#include "plot/panel_texts.h"

namespace parsurf {
namespace {

// Line colours that tell surfaces apart on white, the default red first.
constexpr std::array<Color, 8> kLineColors = {{
    {255, 0, 0},
    {0, 0, 255},
    {0, 140, 0},
    {200, 0, 200},
    {230, 120, 0},
    {0, 150, 150},
    {110, 40, 180},
    {140, 80, 20},
}};

// `except` is the surface whose own label does not count; passing the number of surfaces leaves
// none out.
bool LabelTaken(const Scene& scene, std::string_view name, std::size_t except) {
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    if (i != except && SurfaceLabel(scene, i) == name) return true;
  }
  return false;
}

// Every surface named by its label, before a second one joins it.
void NameEverySurface(Scene& scene) {
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    if (scene.surfaces[i].name.empty()) scene.surfaces[i].name = SurfaceLabel(scene, i);
  }
}

}  // namespace

std::string FreshSurfaceName(const Scene& scene) {
  // Ends because the scene has finitely many labels: at most one number more than there are
  // surfaces is tried.
  for (std::size_t n = 1;; ++n) {
    std::string name = "surface " + std::to_string(n);
    if (!LabelTaken(scene, name, scene.surfaces.size())) return name;
  }
}

Color FreshLineColor(const Scene& scene) {
  for (const Color& color : kLineColors) {
    bool used = false;
    for (const SceneSurface& surface : scene.surfaces) used = used || surface.look.pen == color;
    if (!used) return color;
  }
  // Reached when all eight colours are in use: 8 surfaces give 8 % 8 = 0, red again, and 9 give 1,
  // blue.
  return kLineColors[scene.surfaces.size() % kLineColors.size()];
}

std::string TrimmedName(std::string_view name) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && space(name.front())) name.remove_prefix(1);
  while (!name.empty() && space(name.back())) name.remove_suffix(1);
  return std::string(name);
}

std::optional<std::string> NameRefusal(const Scene& scene, std::size_t index,
                                       std::string_view name) {
  const std::string trimmed = TrimmedName(name);
  if (trimmed.empty()) return "A surface needs a name.";
  if (LabelTaken(scene, trimmed, index)) {
    return "Another surface is named '" + trimmed + "'; each surface needs a name of its own.";
  }
  return std::nullopt;
}

std::optional<std::size_t> AddSurface(Scene& scene, std::size_t like) {
  if (scene.surfaces.size() >= kMostSurfaces || like >= scene.surfaces.size()) return std::nullopt;
  NameEverySurface(scene);
  SceneSurface added;
  added.texts = SurfaceTextsOf(DefaultPanelTexts());
  const SurfaceLook& model = scene.surfaces[like].look;
  added.look.steps = model.steps;
  added.look.stepsR = model.stepsR;
  added.look.stepsS = model.stepsS;
  added.look.pen = FreshLineColor(scene);
  // The new surface is not in the scene yet, so neither its empty name nor its colour counts as
  // taken.
  added.name = FreshSurfaceName(scene);
  scene.surfaces.push_back(std::move(added));
  return scene.surfaces.size() - 1;
}

std::optional<std::size_t> DuplicateSurface(Scene& scene, std::size_t index) {
  if (scene.surfaces.size() >= kMostSurfaces || index >= scene.surfaces.size()) {
    return std::nullopt;
  }
  NameEverySurface(scene);
  SceneSurface copy = scene.surfaces[index];
  copy.look.pen = FreshLineColor(scene);
  const std::string stem = copy.name + " copy";
  copy.name = stem;
  // Copying "a" tries "a copy", then "a copy 2", "a copy 3" and so on until no label matches.
  for (int n = 2; LabelTaken(scene, copy.name, scene.surfaces.size()); ++n) {
    copy.name = stem + " " + std::to_string(n);
  }
  scene.surfaces.insert(scene.surfaces.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                        std::move(copy));
  return index + 1;
}

std::optional<std::size_t> RemoveSurface(Scene& scene, std::size_t index) {
  if (scene.surfaces.size() <= 1 || index >= scene.surfaces.size()) return std::nullopt;
  scene.surfaces.erase(scene.surfaces.begin() + static_cast<std::ptrdiff_t>(index));
  // Of three surfaces, removing index 0 selects 0, the former second; removing index 2 selects 1,
  // the new last.
  return index < scene.surfaces.size() ? index : scene.surfaces.size() - 1;
}

}  // namespace parsurf
