#ifndef ENGINE_LABEL_NODES_CCLABELATLAS_H
#define ENGINE_LABEL_NODES_CCLABELATLAS_H

#include "base_nodes/CCAtlasNode.h"

#include <string>

namespace engine {

// A text drawn with one fixed-size cell per byte, cut from a character-map image whose cells
// hold consecutive codes from a start character on, left to right, then top to bottom.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
public:
    CCLabelAtlas();
    ~CCLabelAtlas() override;

    static CCLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);

    bool initWithString(const char* string, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);
    bool initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                        unsigned int startCharMap);

    void updateAtlasValues() override;
    // When the atlas cannot grow to the text's length the previous text stays.
    void setString(const char* label) override;
    const char* getString() override;

protected:
    std::string m_sString;
    unsigned int m_uMapStartChar;
};

} // namespace engine

#endif
