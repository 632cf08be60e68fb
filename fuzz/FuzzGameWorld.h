// A small game world for the fuzz targets of the game layer: an empty save in the scratch folder,
// a handful of tables (five pets, two coin packs, a few foods and room items, the texts of the
// purchase messages) and the data models loaded from them, as the game loads them at start.
#pragma once

namespace glimbo::fuzz {

// Once per process; later calls do nothing.
void setUpGameWorld();

// Runs what answers and callbacks have queued for the main thread.
void runMainThreadQueue();

} // namespace glimbo::fuzz
