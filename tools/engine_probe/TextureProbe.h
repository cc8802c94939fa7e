#ifndef TOOLS_ENGINE_PROBE_TEXTUREPROBE_H
#define TOOLS_ENGINE_PROBE_TEXTUREPROBE_H

// The texture, sheet and animation checks: "fixtures", "textures", "frames", "anims" and the
// scenes "alpha", "formats", "quadrants-atlas" and "atlas". Returns -1 when `argv[1]` is none of
// them, else the exit code.
int runTextureProbe(int argc, char** argv);

// Every check above over freshly generated fixtures; the exit code.
int runAllTextureChecks();

#endif
