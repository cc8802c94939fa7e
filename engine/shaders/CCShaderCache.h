#ifndef ENGINE_SHADERS_CCSHADERCACHE_H
#define ENGINE_SHADERS_CCSHADERCACHE_H

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;
class CCGLProgram;

// The nine built-in programs, compiled at the first request and kept by key.
class CCShaderCache : public CCObject {
public:
    CCShaderCache();
    ~CCShaderCache() override;

    static CCShaderCache* sharedShaderCache();
    // The next sharedShaderCache() builds every program again.
    static void purgeSharedShaderCache();

    bool init();
    void loadDefaultShaders();
    // Indexes 0 to 8 build the built-in programs; any other index leaves the program untouched.
    void loadDefaultShader(CCGLProgram* program, int type);
    // Null for a key that is not one of the nine. The caller retains what it keeps.
    CCGLProgram* programForKey(const char* key);
    void addProgram(CCGLProgram* program, const char* key);

private:
    CCDictionary* m_pPrograms;
};

} // namespace engine

#endif
