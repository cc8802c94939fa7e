/*
 * Measures the cost of the client's headless drawing path: it makes the shared EGL context and
 * view current at the client's default frame size, compiles a two-shader program, uploads a 64 x
 * 64 texture of four coloured quadrants, draws it over the whole frame, swaps, and reads each
 * quadrant's centre back. It then reads resident and peak memory from /proc/self/status and prints
 * both. Registered as the "floor" command, which exits 0 only when all four colours match and the
 * peak could be read.
 */
#include "FloorProbe.h"

#include "Pixels.h"

#include "platform/linux/CCEGLView.h"
#include "platform/linux/EGLHeadlessContext.h"
#include "platform/CCGL.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;
using namespace testsupport;

namespace {

// Even, so the quadrants split at 32 texels each way.
constexpr int kTextureSize = 64;

// The texture's four quadrants, left to right, bottom to top.
const RGBA kQuadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

// Maps clip positions -1..1 to texture coordinates 0..1 (a × 0.5 + 0.5), so the texture's
// bottom-left texel lands at the frame's bottom-left.
const char* const kVertexShader = "attribute vec2 a_position;\n"
                                  "varying vec2 v_texCoord;\n"
                                  "void main() {\n"
                                  "    v_texCoord = a_position * 0.5 + 0.5;\n"
                                  "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
                                  "}\n";
const char* const kFragmentShader = "precision mediump float;\n"
                                    "varying vec2 v_texCoord;\n"
                                    "uniform sampler2D u_texture;\n"
                                    "void main() {\n"
                                    "    gl_FragColor = texture2D(u_texture, v_texCoord);\n"
                                    "}\n";

// A line of /proc/self/status in KiB ("VmHWM:"), 0 when unreadable.
long statusKiB(const char* key)
{
    // Takes the first line starting with `key` and parses the number after it, skipping the
    // spaces; a missing file or key gives 0.
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    long value = 0;
    char line[256];
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof(line), status) != nullptr) {
        if (std::strncmp(line, key, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// A failed compile deletes the shader and returns 0, which the caller treats as failure.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = engine::glCreateShader(type);
    engine::glShaderSource(shader, 1, &source, nullptr);
    engine::glCompileShader(shader);
    GLint ok = 0;
    engine::glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        std::fprintf(stderr, "engine_probe floor: a shader did not compile\n");
        engine::glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// One texture uploaded and drawn over the whole frame by one program, the frame handed over as
// the client hands over each of its frames, then the quadrants' centres read back.
bool drawTexturedFrame(CCEGLView* view, int width, int height)
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
        return false;
    }
    const GLuint program = engine::glCreateProgram();
    engine::glAttachShader(program, vertex);
    engine::glAttachShader(program, fragment);
    // Bound before linking so that attribute 0, fed by glVertexAttribPointer below, is
    // `a_position`.
    engine::glBindAttribLocation(program, 0, "a_position");
    engine::glLinkProgram(program);
    GLint linked = 0;
    engine::glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        std::fprintf(stderr, "engine_probe floor: the program did not link\n");
        return false;
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(kTextureSize * kTextureSize * 4));
    const int half = kTextureSize / 2;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            // Rows are uploaded bottom first, so the index is (top half ? 2 : 0) + (right half ? 1
            // : 0); texel (40, 10) is quadrant 1, green, and (10, 40) is quadrant 2, blue.
            const RGBA& c = kQuadrants[(y >= half ? 2 : 0) + (x >= half ? 1 : 0)];
            uint8_t* p = &pixels[static_cast<size_t>((y * kTextureSize + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    GLuint texture = 0;
    engine::glGenTextures(1, &texture);
    engine::glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest sampling with clamped edges keeps every drawn pixel one of the four colours exactly.
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    engine::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    engine::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());

    // Strip order bottom-left, bottom-right, top-left, top-right covers the full clip square with
    // two triangles.
    static const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    engine::glViewport(0, 0, width, height);
    engine::glClearColor(0, 0, 0, 1);
    engine::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    engine::glUseProgram(program);
    engine::glUniform1i(engine::glGetUniformLocation(program, "u_texture"), 0);
    engine::glEnableVertexAttribArray(0);
    engine::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    engine::glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    view->swapBuffers();

    bool drawn = true;
    for (int i = 0; i < 4; ++i) {
        // Quadrant i is read at its centre; for i = 0 this is (width/4, height/4), and for i = 3
        // it is (3·width/4, 3·height/4), both in integer division.
        const int x = (i % 2 == 0 ? 1 : 3) * width / 4;
        const int y = (i < 2 ? 1 : 3) * height / 4;
        const RGBA seen = readPixel(x, y);
        if (seen != kQuadrants[i]) {
            std::printf("probe %d,%d rgba=%s expect=%s FAIL\n", x, y, seen.str().c_str(), kQuadrants[i].str().c_str());
            drawn = false;
        }
    }
    engine::glDeleteTextures(1, &texture);
    engine::glDeleteProgram(program);
    engine::glDeleteShader(vertex);
    engine::glDeleteShader(fragment);
    return drawn;
}

int runFloor(const std::vector<std::string>& args)
{
    // Exit 2 for any argument, matching a usage error.
    if (!args.empty()) {
        std::fprintf(stderr, "engine_probe floor: takes no options\n");
        return 2;
    }
    // The view the client draws into when headless: the process's context, a pbuffer of the
    // client's default frame.
    if (EGLHeadlessContext::shared() == nullptr) {
        std::fprintf(stderr, "engine_probe: headless GL unavailable: %s\n", EGLHeadlessContext::lastError().c_str());
        return 1;
    }
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    view->setFrameSize(CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight);
    if (!view->makeCurrent()) {
        std::fprintf(stderr, "engine_probe floor: the view is not current\n");
        return 1;
    }
    const bool drawn = drawTexturedFrame(view, CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight);
    // Resident size is read first, and the peak after it.
    const long rss = statusKiB("VmRSS:");
    // Read after the resident size: the kernel may not have moved the mark yet, and a peak is
    // never below the present.
    const long hwm = std::max(statusKiB("VmHWM:"), rss);
    std::printf("frame=%dx%d texture=%dx%d drawn=%d\n", CCEGLView::kDefaultWidth, CCEGLView::kDefaultHeight,
                kTextureSize, kTextureSize, drawn ? 1 : 0);
    std::printf("floor_hwm_kb=%ld floor_rss_kb=%ld\n", hwm, rss);
    // Released only after both memory values have been read, so the figures include the view.
    CCEGLView::purgeSharedOpenGLView();
    // A peak of 0 means /proc could not be read, which fails the run as well.
    return drawn && hwm > 0 ? 0 : 1;
}

} // namespace

// Takes no options; the handler rejects any argument.
void addFloorCommands(std::vector<ProbeCommand>& commands)
{
    commands.push_back({"floor", "",
                        "the client's headless view, one texture drawn over one frame and read back: peak resident "
                        "memory (floor_hwm_kb)",
                        runFloor});
}
