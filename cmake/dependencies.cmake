# Every third-party library the engine stands on; all come from Debian packages (scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(CURL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)

add_library(wk_bullet INTERFACE)
target_link_libraries(wk_bullet INTERFACE PkgConfig::BULLET)

add_library(wk_recast INTERFACE)
target_include_directories(wk_recast SYSTEM INTERFACE ${RECAST_INCLUDE})
target_link_libraries(wk_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(WK_TESTS OR WK_BENCH)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
