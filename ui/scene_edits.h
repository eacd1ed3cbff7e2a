// The Surfaces window's edits of a scene's list of surfaces, as plain
// functions: add, duplicate, remove, rename, with the fresh names and line
// colours they give. Nothing here draws, asks or keeps anything; a refused
// edit changes nothing and says why.
//
// Once a scene holds more than one surface every surface has a name: an
// edit that makes a second surface first names the unnamed one by its label
// ("surface 1"), so that each name the window shows is the one a file and a
// message give it. Names are compared as written (case counts).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "plot/scene.h"
#include "render/color.h"

namespace parsurf {

// "surface N" with the smallest N from 1 that no surface's label is.
std::string FreshSurfaceName(const Scene& scene);

// The first colour of a fixed palette (red, blue, green, magenta, orange,
// teal, purple, brown) that no surface's lines have; with all of them taken,
// the palette again from the start, by the count of surfaces.
Color FreshLineColor(const Scene& scene);

// Why `name` cannot be surface `index`'s name, or nullopt when it can: it
// is empty (or only spaces), or another surface has it as its label.
std::optional<std::string> NameRefusal(const Scene& scene, std::size_t index,
                                       std::string_view name);

// A name as the window takes it: the spaces around it left out.
std::string TrimmedName(std::string_view name);

// Adds a surface after the others and returns its index, or nullopt when
// the scene holds kMostSurfaces already. It has the texts of a panel at its
// defaults, surface `like`'s steps, a fresh name and a fresh line colour.
std::optional<std::size_t> AddSurface(Scene& scene, std::size_t like);

// Adds a copy of surface `index` just after it and returns the copy's index,
// or nullopt when the scene is full: the same texts, steps, colours of its
// sides and shown flag, a fresh line colour and the name "NAME copy" (then
// "NAME copy 2"...).
std::optional<std::size_t> DuplicateSurface(Scene& scene, std::size_t index);

// Removes surface `index` and returns the index of the surface selected
// after it (the one that took its place, or the last), or nullopt when it is
// the only one.
std::optional<std::size_t> RemoveSurface(Scene& scene, std::size_t index);

}  // namespace parsurf
