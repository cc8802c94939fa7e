/*
 * Declares the base node loader and the two callback records that its block parses produce.
 * loadCCNode is the public entry and createCCNode the per-class factory. Property reading is split
 * by value type into two steps: a parsePropType method yields the value, and an onHandlePropType
 * method receives the property name with that value and applies it to the node. Some parse methods
 * also take the property name, and some return new arrays or records that the caller deletes. The
 * block records are heap objects passed from a parse method to its handler.
 */
#ifndef EXTENSIONS_CCBREADER_CCNODELOADER_H
#define EXTENSIONS_CCBREADER_CCNODELOADER_H

#include "CCBReader/CCBReader.h"
#include "CCBReader/CCBValue.h"
#include "GUI/CCControlExtension/CCInvocation.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "ccTypes.h"

namespace engine {

// Only pointers to these three types appear in the declarations, so forward declarations are
// enough and their headers stay out of every includer.
class CCAnimation;
class CCSpriteFrame;
class CCTexture2D;

namespace extension {

// A resolved menu-item callback; made by the Block parse, deleted after its handler.
struct BlockData {
    SEL_MenuHandler mSELMenuHandler = nullptr;
    CCObject* mTarget = nullptr;
};

// A resolved control callback and the control events it answers.
struct BlockCCControlData {
    SEL_CCControlHandler mSELCCControlHandler = nullptr;
    CCObject* mTarget = nullptr;
    unsigned int mControlEvents = 0;
};

// Creates the nodes of one layout class and applies their properties. One loader serves every
// node of its class in every read: its only state is the custom properties of the node being read.
// Subclasses replace createCCNode and the handlers of the types their node kind uses, and pass
// every name they do not know to the base handler of the same type.
class CCNodeLoader : public CCObject {
public:
    CCNodeLoader();
    ~CCNodeLoader() override;
    // Copy and assignment are deleted, so a loader is only ever passed by pointer, which is how
    // the library holds and retains it.
    CCNodeLoader(const CCNodeLoader&) = delete;
    CCNodeLoader& operator=(const CCNodeLoader&) = delete;

    // Static factory; a subclass declares its own loader() with the same name, which hides this
    // one and returns the subclass type.
    static CCNodeLoader* loader();

    // Public entry for building one node from the reader; subclasses usually change only
    // createCCNode and the handlers, not this.
    virtual CCNode* loadCCNode(CCNode* pParent, CCBReader* pCCBReader);
    virtual void parseProperties(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // The dictionary covers only the node most recently read, because the loader is shared. Read
    // it before the next node of this class is loaded.
    virtual CCDictionary* getCustomProperties();

protected:
    // Overrides return a fresh node of their own class. The particle loader ignores both arguments
    // and just calls its class's create().
    virtual CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader);

    // Unlike parsePropTypePoint, this step takes the property name as well as the node, parent and
    // reader.
    virtual CCPoint parsePropTypePosition(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    virtual CCPoint parsePropTypePoint(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCPoint parsePropTypePointLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCSize parsePropTypeSize(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // A new array of two floats: the caller deletes it.
    virtual float* parsePropTypeScaleLock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    virtual float parsePropTypeFloat(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual float parsePropTypeDegrees(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                       const char* pPropertyName);
    virtual float parsePropTypeFloatScale(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeInteger(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual int parsePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // The result holds a value and a variance: the particle loader reads index 0 as the base value
    // and index 1 as its variance.
    virtual float* parsePropTypeFloatVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual bool parsePropTypeCheck(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader, const char* pPropertyName);
    virtual CCSpriteFrame* parsePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                                    const char* pPropertyName);
    virtual CCAnimation* parsePropTypeAnimation(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual CCTexture2D* parsePropTypeTexture(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual unsigned char parsePropTypeByte(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                            const char* pPropertyName);
    virtual ccColor3B parsePropTypeColor3(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader,
                                          const char* pPropertyName);
    // A new array of two colours (colour, variance): the caller deletes it.
    virtual ccColor4F* parsePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual bool* parsePropTypeFlip(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual ccBlendFunc parsePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeFntFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeString(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeText(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual std::string parsePropTypeFontTTF(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // A new record or null: the caller deletes it.
    virtual BlockData* parsePropTypeBlock(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    virtual BlockCCControlData* parsePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // Returns a node rather than a plain value; it is given to onHandlePropTypeCCBFile with the
    // property name.
    virtual CCNode* parsePropTypeCCBFile(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);
    // Returns a float array like parsePropTypeFloatVar, and its handler takes the same pointer
    // shape.
    virtual float* parsePropTypeFloatXY(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader);

    // Each handler gets the value in the type its parse step returns, so an override's signature
    // must match exactly or it only adds an overload.
    virtual void onHandlePropTypePosition(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPosition,
                                          CCBReader* pCCBReader);
    virtual void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                                       CCBReader* pCCBReader);
    virtual void onHandlePropTypePointLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCPoint pPointLock, CCBReader* pCCBReader);
    virtual void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeScaleLock(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pScaleLock,
                                           CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                                       CCBReader* pCCBReader);
    virtual void onHandlePropTypeDegrees(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pDegrees,
                                         CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            float pFloatScale, CCBReader* pCCBReader);
    virtual void onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pInteger,
                                         CCBReader* pCCBReader);
    virtual void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                int pIntegerLabeled, CCBReader* pCCBReader);
    // Example from the particle loader: "life" with {2.0, 0.5} calls setLife(2.0) and
    // setLifeVar(0.5); any name it does not know comes back here.
    virtual void onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pFoatVar,
                                          CCBReader* pCCBReader);
    virtual void onHandlePropTypeFloatXY(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pFoatVar,
                                         CCBReader* pCCBReader);
    virtual void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                                       CCBReader* pCCBReader);
    // Receives the frame by raw pointer. A handler that stores it on a node relies on that node's
    // own setter to keep it.
    virtual void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader);
    virtual void onHandlePropTypeAnimation(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           CCAnimation* pCCAnimation, CCBReader* pCCBReader);
    virtual void onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         CCTexture2D* pCCTexture2D, CCBReader* pCCBReader);
    virtual void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName, ccColor3B pCCColor3B,
                                        CCBReader* pCCBReader);
    virtual void onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            ccColor4F* pCCColor4FVar, CCBReader* pCCBReader);
    virtual void onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                           ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader);
    // The string parse steps return std::string, but these four handlers receive a C string.
    virtual void onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         const char* pFntFile, CCBReader* pCCBReader);
    virtual void onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pString,
                                        CCBReader* pCCBReader);
    virtual void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
                                      CCBReader* pCCBReader);
    virtual void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         const char* pFontTTF, CCBReader* pCCBReader);
    // The record is deleted once this handler returns (see BlockData), so an override copies its
    // selector and target instead of keeping the pointer.
    virtual void onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName, BlockData* pBlockData,
                                       CCBReader* pCCBReader);
    // Carries the event mask together with the selector and target, so one property can bind a
    // handler to several control events.
    virtual void onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                BlockCCControlData* pBlockCCControlData, CCBReader* pCCBReader);
    virtual void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                         CCNode* pCCBFileNode, CCBReader* pCCBReader);

    // Custom properties of the node being read, by name in file order.
    CCDictionary* m_pCustomProperties;

private:
    // Logs the name that no handler of its type knows.
    static void unexpectedProperty(const char* pPropertyName);
    // One property of the record; false ends the read of the file.
    bool parseProperty(CCNode* pNode, CCNode* pParent, CCBReader* pCCBReader, bool extra);
};

} // namespace extension
} // namespace engine

#endif
