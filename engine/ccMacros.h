/*
 * Converts rectangles, points and sizes between points and pixels using the director's content
 * scale factor, and gives nodes a common draw prologue. Each conversion fetches the scale factor
 * through the shared director once per component, so the director must exist before any of these
 * macros runs. The argument expression is pasted in once per component it feeds, so an argument
 * with side effects runs several times.
 */
#ifndef ENGINE_CCMACROS_H
#define ENGINE_CCMACROS_H

#include "CCDirector.h"
#include "cocoa/CCGeometry.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"

// Points × the director's content scale factor = pixels.
#define CC_CONTENT_SCALE_FACTOR() (::engine::CCDirector::sharedDirector()->getContentScaleFactor())

// Pixels to points divides every component: with a factor of 2, a rect at (10, 20) measuring
// 100×50 pixels becomes (5, 10) measuring 50×25 points.
#define CC_RECT_PIXELS_TO_POINTS(__rect_in_pixels__)                                                                   \
    ::engine::CCRect((__rect_in_pixels__).origin.x / CC_CONTENT_SCALE_FACTOR(),                                        \
                     (__rect_in_pixels__).origin.y / CC_CONTENT_SCALE_FACTOR(),                                        \
                     (__rect_in_pixels__).size.width / CC_CONTENT_SCALE_FACTOR(),                                      \
                     (__rect_in_pixels__).size.height / CC_CONTENT_SCALE_FACTOR())

// Multiplies instead of divides, so a round trip through both rect macros returns the input up to
// float rounding.
#define CC_RECT_POINTS_TO_PIXELS(__rect_in_points__)                                                                   \
    ::engine::CCRect((__rect_in_points__).origin.x* CC_CONTENT_SCALE_FACTOR(),                                         \
                     (__rect_in_points__).origin.y* CC_CONTENT_SCALE_FACTOR(),                                         \
                     (__rect_in_points__).size.width* CC_CONTENT_SCALE_FACTOR(),                                       \
                     (__rect_in_points__).size.height* CC_CONTENT_SCALE_FACTOR())

// Only x and y are scaled: with a factor of 2, pixel (3, 7) becomes point (1.5, 3.5).
#define CC_POINT_PIXELS_TO_POINTS(__pixels__)                                                                          \
    ::engine::CCPoint((__pixels__).x / CC_CONTENT_SCALE_FACTOR(), (__pixels__).y / CC_CONTENT_SCALE_FACTOR())

// With a factor of 2, point (1.5, 3.5) becomes pixel (3, 7); a factor of 1 leaves the point as it
// is.
#define CC_POINT_POINTS_TO_PIXELS(__points__)                                                                          \
    ::engine::CCPoint((__points__).x* CC_CONTENT_SCALE_FACTOR(), (__points__).y* CC_CONTENT_SCALE_FACTOR())

// Width and height are divided by the factor; with a factor of 2, a 64×32 pixel size is 32×16
// points.
#define CC_SIZE_PIXELS_TO_POINTS(__size_in_pixels__)                                                                   \
    ::engine::CCSize((__size_in_pixels__).width / CC_CONTENT_SCALE_FACTOR(),                                           \
                     (__size_in_pixels__).height / CC_CONTENT_SCALE_FACTOR())

// The inverse of the size conversion above; a factor of 1 leaves the size unchanged.
#define CC_SIZE_POINTS_TO_PIXELS(__size_in_points__)                                                                   \
    ::engine::CCSize((__size_in_points__).width* CC_CONTENT_SCALE_FACTOR(),                                            \
                     (__size_in_points__).height* CC_CONTENT_SCALE_FACTOR())

// The common start of a node's draw: its GL server state, its program and the built-in uniforms.
#define CC_NODE_DRAW_SETUP()                                                                                           \
    do {                                                                                                               \
        ::engine::ccGLEnable(m_eGLServerState);                                                                        \
        getShaderProgram()->use();                                                                                     \
        getShaderProgram()->setUniformsForBuiltins();                                                                  \
    } while (false)

#endif
