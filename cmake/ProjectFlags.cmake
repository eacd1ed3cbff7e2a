# Compiler settings shared by every target of the project.
include_guard(GLOBAL)

add_library(parsurf_flags INTERFACE)
target_compile_options(parsurf_flags INTERFACE
  -Wall -Wextra -Wpedantic
  # A local that hides another name, and a conversion that can change a
  # value, are bugs waiting to happen in code that counts pixels and bits.
  -Wshadow -Wconversion
  # Every rounding is written out in the code; the compiler must not fuse or
  # reorder floating-point operations.
  -ffp-contract=off -fno-fast-math)
target_include_directories(parsurf_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(PARSURF_WERROR)
  target_compile_options(parsurf_flags INTERFACE -Werror)
endif()
if(PARSURF_SANITIZE)
  target_compile_options(parsurf_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(parsurf_flags INTERFACE -fsanitize=address,undefined)
endif()
