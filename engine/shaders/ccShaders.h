#ifndef ENGINE_SHADERS_CCSHADERS_H
#define ENGINE_SHADERS_CCSHADERS_H

namespace engine {

// The stage sources of the built-in programs. CCGLProgram prepends the precision line and the
// shared uniform declarations, so the stages use CC_MVPMatrix and the others undeclared.
extern const char* const ccPositionTextureColor_vert;
extern const char* const ccPositionTextureColor_frag;
extern const char* const ccPositionTextureColorAlphaTest_frag;
extern const char* const ccPositionColor_vert;
extern const char* const ccPositionColor_frag;
extern const char* const ccPositionTexture_vert;
extern const char* const ccPositionTexture_frag;
extern const char* const ccPositionTexture_uColor_vert;
extern const char* const ccPositionTexture_uColor_frag;
extern const char* const ccPositionTextureA8Color_vert;
extern const char* const ccPositionTextureA8Color_frag;
extern const char* const ccPosition_uColor_vert;
extern const char* const ccPosition_uColor_frag;
extern const char* const ccPositionColorLengthTexture_vert;
extern const char* const ccPositionColorLengthTexture_frag;
extern const char* const ccExSwitchMask_frag;

} // namespace engine

#endif
