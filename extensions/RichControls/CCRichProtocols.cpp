/*
 * Implements the 16-bit layout arithmetic and small helpers of the rich text protocols. Every sum
 * is formed in a wider integer and then clamped by rich_saturate. The rectangle union works on
 * boxes that hang down from their top-left corner, RTexture keeps a reference on its texture, and
 * ROptSize turns a pixel or ratio length into points.
 */
#include "RichControls/CCRichProtocols.h"

#include "textures/CCTexture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace extension {

short rich_saturate(long long value)
{
    // The range is symmetric, so -32768 is never produced and negating a result cannot overflow.
    // Example: 40000 gives 32767, and -40000 gives -32767.
    return static_cast<short>(std::clamp<long long>(value, -32767, 32767));
}

RPos& RPos::add(const RPos& other)
{
    // Example: x 32000 plus 1000 is 33000 in int, which saturates to 32767.
    x = rich_saturate(static_cast<int>(x) + other.x);
    y = rich_saturate(static_cast<int>(y) + other.y);
    return *this;
}

RPos& RPos::sub(const RPos& other)
{
    x = rich_saturate(static_cast<int>(x) - other.x);
    y = rich_saturate(static_cast<int>(y) - other.y);
    return *this;
}

void RRect::extend(const RRect& other)
{
    // Example: (0,10,5,4) extended by (8,20,2,30) gives left 0, right 10, bottom min(6,-10) = -10
    // and top 20, so pos (0,20) and size (10,30).
    const int left = std::min<int>(pos.x, other.pos.x);
    const int right = std::max(static_cast<int>(pos.x) + size.w, static_cast<int>(other.pos.x) + other.size.w);
    const int bottom = std::min(static_cast<int>(pos.y) - size.h, static_cast<int>(other.pos.y) - other.size.h);
    const int top = std::max<int>(pos.y, other.pos.y);
    pos.x = rich_saturate(left);
    pos.y = rich_saturate(top);
    size.w = rich_saturate(right - left);
    size.h = rich_saturate(top - bottom);
}

RTexture::~RTexture()
{
    if (texture != nullptr) {
        // This release pairs with the retain made in setTexture.
        texture->release();
    }
}

void RTexture::setTexture(CCTexture2D* value)
{
    if (value == texture) {
        return;
    }
    if (value != nullptr) {
        // The new texture is retained before the old one is released, and an unchanged pointer
        // returns early, so the reference count is never touched for the same texture.
        value->retain();
    }
    if (texture != nullptr) {
        texture->release();
    }
    texture = value;
}

short ROptSize::getValueReal(short total) const
{
    // A positive pixel count wins, and zero or negative falls back to the ratio. Example: total
    // 200 with ratio 0.25 gives 50, and ratio 0.333 gives 66.6, which is truncated to 66.
    if (pixels > 0) {
        return pixels;
    }
    const float value = static_cast<float>(total) * ratio;
    // A NaN or infinite product yields 0.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Clamping to plus or minus 1e9 keeps the float-to-integer conversion defined before the
    // result is saturated to a short.
    return rich_saturate(static_cast<long long>(std::clamp(std::trunc(value), -1e9f, 1e9f)));
}

bool ROptSize::isZero() const
{
    // Any ratio within plus or minus 0.001 counts as zero.
    return pixels == 0 && ratio > -0.001f && ratio < 0.001f;
}

} // namespace extension
} // namespace engine
