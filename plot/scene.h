// Scene: what one picture shows: 1 to 16 surfaces seen through one view.
//
// Each surface has its own texts (the bounds of r and s and its three
// expressions), its look (steps of each parameter, line colour, the colours
// of its two sides), a name, and whether it is shown. The view (i', j', k'
// and the 2D window, the ten texts that come before the bounds in
// PanelTexts) and every other setting (FigureSettings: size, style, axes,
// title, legend...) are the scene's.
//
// A figure of one surface, as the control panel and the command line have
// always had it (seventeen texts and the settings), is a scene of one
// surface without a name: SceneOf and TextsOf/SettingsOf go from one to the
// other and back unchanged. Plain data and plain functions; CheckScene is
// the one check of a whole scene. Nothing here evaluates or draws.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "plot/failure.h"
#include "plot/figure_settings.h"
#include "plot/panel_texts.h"

namespace parsurf {

inline constexpr std::size_t kMostSurfaces = 16;
// The view's texts: I1, I2, J1, J2, K1, K2, X1, X2, Y1, Y2.
inline constexpr std::size_t kViewTextCount = 10;

// The texts that are a surface's own, as typed.
struct SurfaceTexts {
  std::array<std::string, 4> bounds;  // r from, r to, s from, s to
  std::string x;
  std::string y;
  std::string z;
  friend bool operator==(const SurfaceTexts&, const SurfaceTexts&) = default;
};

struct SceneSurface {
  // Empty for the one surface of a figure that names none.
  std::string name;
  SurfaceTexts texts;
  SurfaceLook look;
  bool shown = true;
  friend bool operator==(const SceneSurface&, const SceneSurface&) = default;
};

struct Scene {
  std::array<std::string, kViewTextCount> view;
  // The scene's settings; its `surface` is not read: each surface has its
  // own look.
  FigureSettings settings;
  std::vector<SceneSurface> surfaces;
  friend bool operator==(const Scene&, const Scene&) = default;
};

// The surface's own texts of seventeen panel texts.
SurfaceTexts SurfaceTextsOf(const PanelTexts& texts);

// The scene of one unnamed surface: the texts' view and surface, the
// settings (their `surface` as its look).
Scene SceneOf(const PanelTexts& texts, const FigureSettings& settings);

// The seventeen texts a run of surface `index` reads: the scene's view and
// the surface's own texts.
PanelTexts TextsOf(const Scene& scene, std::size_t index);
// The scene's settings with surface `index`'s look.
FigureSettings SettingsOf(const Scene& scene, std::size_t index);
// Writes seventeen texts into the scene: its view and surface `index`'s own.
void SetTexts(Scene& scene, std::size_t index, const PanelTexts& texts);

// How messages and the legend name surface `index`: its name, or "surface
// N" (counted from 1) for one without a name.
std::string SurfaceLabel(const Scene& scene, std::size_t index);

// The indexes of the shown surfaces, in order.
std::vector<std::size_t> ShownSurfaces(const Scene& scene);

// A whole scene's check: 1 to 16 surfaces, no two of the same name (a
// surface without a name is labelled by its number). The failure (kOption, subject
// "--surface") says which rule is broken and names the surface.
Status CheckScene(const Scene& scene);

}  // namespace parsurf
