/*
 * Converts between the panel's flat seventeen texts and a scene, in which the ten view texts are
 * shared and each surface keeps its own bounds and expressions. Texts are copied as typed, without
 * being parsed, so a round trip gives them back unchanged. TextsOf, SettingsOf and SetTexts throw
 * std::out_of_range for an index without a surface, while SurfaceLabel accepts one. None of the
 * conversions calls CheckScene.
 */
#include "plot/scene.h"

#include <utility>

namespace parsurf {
namespace {

// The order must match SurfaceTexts::bounds: SurfaceTextsOf and TextsOf both go through this
// table.
constexpr PanelField kBoundFields[4] = {PanelField::R1, PanelField::R2, PanelField::S1,
                                        PanelField::S2};

}  // namespace

SurfaceTexts SurfaceTextsOf(const PanelTexts& texts) {
  SurfaceTexts own;
  for (std::size_t i = 0; i < 4; ++i) own.bounds[i] = texts[kBoundFields[i]];
  own.x = texts.x;
  own.y = texts.y;
  own.z = texts.z;
  return own;
}

Scene SceneOf(const PanelTexts& texts, const FigureSettings& settings) {
  Scene scene;
  for (std::size_t i = 0; i < kViewTextCount; ++i) scene.view[i] = texts.numeric[i];
  scene.settings = settings;
  SceneSurface surface;
  surface.texts = SurfaceTextsOf(texts);
  surface.look = settings.surface;
  scene.surfaces.push_back(std::move(surface));
  return scene;
}

PanelTexts TextsOf(const Scene& scene, std::size_t index) {
  PanelTexts texts;
  for (std::size_t i = 0; i < kViewTextCount; ++i) texts.numeric[i] = scene.view[i];
  const SurfaceTexts& own = scene.surfaces.at(index).texts;
  for (std::size_t i = 0; i < 4; ++i) texts[kBoundFields[i]] = own.bounds[i];
  texts.x = own.x;
  texts.y = own.y;
  texts.z = own.z;
  return texts;
}

FigureSettings SettingsOf(const Scene& scene, std::size_t index) {
  FigureSettings settings = scene.settings;
  settings.surface = scene.surfaces.at(index).look;
  return settings;
}

void SetTexts(Scene& scene, std::size_t index, const PanelTexts& texts) {
  // The view belongs to the whole scene, so this changes how every surface is seen, not just the
  // one at index.
  for (std::size_t i = 0; i < kViewTextCount; ++i) scene.view[i] = texts.numeric[i];
  scene.surfaces.at(index).texts = SurfaceTextsOf(texts);
}

std::string SurfaceLabel(const Scene& scene, std::size_t index) {
  // An index past the end falls through to the numbered label: index 2 gives "surface 3" whether
  // that surface is unnamed or absent.
  if (index < scene.surfaces.size() && !scene.surfaces[index].name.empty()) {
    return scene.surfaces[index].name;
  }
  return "surface " + std::to_string(index + 1);
}

std::vector<std::size_t> ShownSurfaces(const Scene& scene) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < scene.surfaces.size(); ++i) {
    if (scene.surfaces[i].shown) shown.push_back(i);
  }
  return shown;
}

Status CheckScene(const Scene& scene) {
  const std::size_t count = scene.surfaces.size();
  if (count == 0) return OptionFailure("--surface", "a scene needs at least one surface");
  if (count > kMostSurfaces) {
    return OptionFailure("--surface",
                         "a scene holds at most 16 surfaces, not " + std::to_string(count));
  }
  if (count == 1) return Ok();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = scene.surfaces[i].name;
    if (name.empty()) continue;
    // Looks only at earlier surfaces, so each pair is met once: at most 120 pairs for 16 surfaces.
    for (std::size_t j = 0; j < i; ++j) {
      if (scene.surfaces[j].name == name) {
        return OptionFailure("--surface", "two surfaces are named '" + name + "'");
      }
    }
  }
  return Ok();
}

}  // namespace parsurf
