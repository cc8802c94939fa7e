// The packaged tree answers every name its layouts use, and every page class has its layout.
#include "CCBFactory.h"
#include "CCBGlobalDefine.h"
#include "Main/AppDelegate.h"

#include "LayoutReaderTool.h"
#include "LayoutXml.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kRoot = CLIENT_PACKAGED_DIR;
const std::string kUi = kRoot + "/ccbResources/resources/ui";

std::string resourceAuditReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packaged file a name resolves to through the client's relative search folders.
std::string resolve(const std::string& name)
{
    if (fs::is_regular_file(kRoot + "/" + name)) {
        return kRoot + "/" + name;
    }
    for (const std::string& folder : AppDelegate::searchFolders()) {
        const std::string path = kRoot + "/" + folder + "/" + name;
        if (fs::is_regular_file(path)) {
            return path;
        }
    }
    return std::string();
}

// The layout as its description, as the layout dump tool (ccbdump) prints it: read, names
// checked and written as XML in this process. Both audits read every layout, so each is read once.
// Empty when the file is not a sound layout.
std::string dumpLayout(const std::string& path)
{
    static std::map<std::string, std::string> dumped;
    const auto known = dumped.find(path);
    if (known != dumped.end()) {
        return known->second;
    }
    std::string text;
    try {
        const testsupport::LayoutDocument doc = testsupport::readLayout(resourceAuditReadFile(path));
        testsupport::checkLayoutNames(doc);
        text = testsupport::layoutToXml(doc);
    } catch (const testsupport::LayoutError&) {
        return std::string();
    }
    dumped.emplace(path, text);
    return text;
}

// What a layout's properties name and the packaged tree must hold.
void auditNode(const tinyxml2::XMLElement* node, const std::string& layout, std::vector<std::string>& missing)
{
    for (const tinyxml2::XMLElement* p = node->FirstChildElement("property"); p != nullptr;
         p = p->NextSiblingElement("property")) {
        const char* sheet = p->Attribute("sheet");
        const char* file = p->Attribute("file");
        const char* font = p->Attribute("font");
        const char* type = p->Attribute("type");
        if (sheet != nullptr && *sheet != '\0' && file != nullptr) {
            const std::string plist = resolve(sheet);
            if (plist.empty()) {
                missing.push_back(layout + ": sheet " + sheet);
            } else if (resourceAuditReadFile(plist).find("<key>" + std::string(file) + "</key>") == std::string::npos) {
                missing.push_back(layout + ": frame " + file + " in " + sheet);
            }
        } else if (file != nullptr && *file != '\0') {
            const std::string name = type != nullptr && std::string(type) == "CCBFile"
                                         ? fs::path(file).replace_extension(".ccbi").string()
                                         : std::string(file);
            if (resolve(name).empty()) {
                missing.push_back(layout + ": file " + name);
            }
        }
        if (font != nullptr && fs::path(font).has_extension() && resolve(font).empty()) {
            missing.push_back(layout + ": font " + font);
        }
    }
    for (const tinyxml2::XMLElement* child = node->FirstChildElement("node"); child != nullptr;
         child = child->NextSiblingElement("node")) {
        auditNode(child, layout, missing);
    }
}

} // namespace

TEST(ResourceAudit, EveryNameAPackagedLayoutUsesResolves)
{
    std::vector<std::string> layouts;
    for (const auto& entry : fs::directory_iterator(kUi)) {
        if (entry.path().extension() == ".ccbi") {
            layouts.push_back(entry.path().string());
        }
    }
    ASSERT_GE(layouts.size(), 4u) << "no packaged layouts in " << kUi;
    std::vector<std::string> missing;
    for (const std::string& path : layouts) {
        const std::string name = fs::path(path).stem().string();
        const std::string text = dumpLayout(path);
        tinyxml2::XMLDocument description;
        ASSERT_EQ(description.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << name << " does not read";
        const tinyxml2::XMLElement* root = description.RootElement()->FirstChildElement("node");
        ASSERT_NE(root, nullptr) << name;
        auditNode(root, name, missing);
    }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const std::string& m : missing) {
            all += m + "\n";
        }
        return all;
    }();
}

TEST(ResourceAudit, EveryPageClassHasItsLayoutUnderItsName)
{
    int pages = 0;
    for (int row = 0; row < CCCBFactory::pageCount(); ++row) {
        const CCB_ID id = CCCBFactory::pageIdAt(row);
        engine::extension::CCNodeLoader* loader = getCCBLoader(id);
        if (loader == nullptr) {
            continue;
        }
        ++pages;
        const std::string name = CCCBFactory::classNameOf(id);
        const std::string path = kUi + "/" + name + ".ccbi";
        ASSERT_TRUE(fs::is_regular_file(path)) << "page " << id << " has no layout " << path;
        tinyxml2::XMLDocument description;
        const std::string text = dumpLayout(path);
        ASSERT_EQ(description.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << name;
        const tinyxml2::XMLElement* root = description.RootElement()->FirstChildElement("node");
        ASSERT_NE(root, nullptr) << name;
        // The reader finds the loader by the class the root declares: the page's own name,
        // or a stock class for a page that is a plain node.
        const std::string rootClass = root->Attribute("class") != nullptr ? root->Attribute("class") : "";
        EXPECT_TRUE(rootClass == name || rootClass.rfind("CC", 0) == 0) << name << " declares " << rootClass;
    }
    EXPECT_GE(pages, 4);
}
