// SDL's audio code calls emscripten's helpers from its inline JavaScript, where the linker cannot
// see them; the game calls this empty function once so they are linked in.
mergeInto(LibraryManager.library, {
  bexani_link_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  bexani_link_sdl_helpers: function () {},
});
