#pragma once
// The game keeps its shared state in statics that outlive a world. A new process starts from this
// state; tests and benchmarks that build several worlds in one process start each from it too.

namespace scenes {

// Every subsystem's statics back to a fresh process's values.
void ResetGameState();

}  // namespace scenes
