/*
 * Gives the placeholder node for an embedded layout a counted hold on that layout's root. Its
 * loader creates placeholders and routes the "ccbFile" property into them, while any other
 * CCB-file property goes to the base loader.
 */
#include "CCBReader/CCBFileLoader.h"

#include <cstring>

namespace engine {
namespace extension {

CCBFile::~CCBFile()
{
    if (m_pCCBFileNode != nullptr) {
        m_pCCBFileNode->release();
    }
}

CCBFile* CCBFile::create()
{
    CCBFile* file = new CCBFile();
    // Deleted rather than released when init fails, as it is not yet autoreleased.
    if (!file->init()) {
        delete file;
        return nullptr;
    }
    file->autorelease();
    return file;
}

void CCBFile::setCCBFileNode(CCNode* pNode)
{
    if (pNode != nullptr) {
        pNode->retain();
    }
    if (m_pCCBFileNode != nullptr) {
        m_pCCBFileNode->release();
    }
    m_pCCBFileNode = pNode;
}

CCBFileLoader* CCBFileLoader::loader()
{
    CCBFileLoader* loader = new CCBFileLoader();
    loader->autorelease();
    return loader;
}

CCNode* CCBFileLoader::createCCNode(CCNode* /*pParent*/, CCBReader* /*pCCBReader*/)
{
    return CCBFile::create();
}

void CCBFileLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            CCNode* pCCBFileNode, CCBReader* pCCBReader)
{
    // Exact name match; the static_cast relies on pNode having come from createCCNode.
    if (std::strcmp(pPropertyName, "ccbFile") == 0) {
        static_cast<CCBFile*>(pNode)->setCCBFileNode(pCCBFileNode);
    } else {
        CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
    }
}

} // namespace extension
} // namespace engine
