// fuzz_plist: the XML reader under the property lists and the SAX parser. The first byte picks
// the reader: a dictionary, an array, or the SAX events of the raw XML. A property list that
// reads is written back and read again: the second reading writes the same text. SAX events come
// balanced (every element that opens closes, in order), with attribute lists closed by a null
// pointer and texts as long as they say.
#include "FuzzSupport.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCSAXParser.h"
#include "platform/linux/CCPlist.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Target name passed with every failure report from this file.
const char* const kTarget = "fuzz_plist";

// A SAX delegate that keeps a stack of element names that have opened and not yet closed, and
// fails when an element closes that is not on top of the stack. Calling strlen on every attribute
// and text reads each byte up to its null, so a string that runs past its buffer is reached. The
// lengths are summed into sink.
class BalanceCheck : public CCSAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        open.emplace_back(name);
        // Attributes arrive as name and value pairs in one list ended by a null name, so i steps
        // by two. A null atts means the element has no attributes.
        for (int i = 0; atts != nullptr && atts[i] != nullptr; i += 2) {
            // A null in a value slot means the list ended right after a name, leaving an odd
            // count.
            if (atts[i + 1] == nullptr) {
                fuzzsupport::fail(kTarget, "an attribute without a value");
            }
            sink += std::strlen(atts[i]) + std::strlen(atts[i + 1]);
        }
    }
    void endElement(void*, const char* name) override
    {
        // The name is compared as a std::string with the top of the stack. A close with nothing
        // open fails, and so does a close out of order, such as a, b opening and then a closing.
        if (open.empty() || open.back() != name) {
            fuzzsupport::fail(kTarget, "an element closed that was not the last one open");
        }
        open.pop_back();
    }
    void textHandler(void*, const char* s, int len) override
    {
        // The text must end with its null exactly at len and hold no null before it. For example,
        // "ab" with len 3 fails, and so does any negative len.
        if (len < 0 || std::strlen(s) != static_cast<size_t>(len)) {
            fuzzsupport::fail(kTarget, "a text of another length than it says");
        }
        sink += static_cast<size_t>(len);
    }

    // Element names in the order they opened. It must be empty once parsing ends.
    std::vector<std::string> open;
    size_t sink = 0;
};

// Declaration and doctype put in front of the plist seeds.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

// Each seed's first byte picks its reader in the switch below: 0 the dictionary, 1 the array, 2
// the SAX walk. The numbers seed reaches a negative integer, an integer and a real out of range,
// character entities, data and a date.
bool writeSeeds(const std::string& dir)
{
    const std::string frames =
        "<dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{32,20}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key>"
        "<string>{32,20}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string></dict></dict>";
    const std::string numbers =
        "<dict><key>maxParticles</key><integer>-120</integer><key>angle</key><real>90.5e3</real>"
        "<key>big</key><integer>99999999999999999999999</integer><key>tiny</key><real>1e-400</real>"
        "<key>yes</key><true/><key>text</key><string>&lt;&amp;&#x4e2d;&#25991;</string>"
        "<key>blob</key><data>AAEC</data><key>when</key><date>2020-01-01T00:00:00Z</date></dict>";
    const std::string array = "<array><string>一</string><integer>2</integer><array><dict/></array></array>";
    fuzzsupport::writeSeed(dir, "frames.plist", std::string(1, '\0') + kHeader + frames + "</plist>\n");
    fuzzsupport::writeSeed(dir, "numbers.plist", std::string(1, '\0') + kHeader + numbers + "</plist>\n");
    fuzzsupport::writeSeed(dir, "array.plist", std::string(1, '\1') + kHeader + array + "</plist>\n");
    fuzzsupport::writeSeed(dir, "map.xml",
                           std::string(1, '\2') +
                               "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"2\">"
                               "<!-- a note --><layer name=\"a&amp;b\"><data encoding=\"csv\">1,2,\n3,4</data>"
                               "</layer><![CDATA[<raw>]]></map>");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::writeSeedsIfAsked(argc, argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no selector byte.
    if (size < 1) {
        return 0;
    }
    const unsigned char* bytes = data + 1;
    const size_t length = size - 1;
    // Objects autoreleased while reading are freed at the matching pop at the end.
    CCPoolManager::sharedPoolManager()->push();
    // The selector is taken modulo 3. For example, 4 gives 1, the array reader, and 5 gives 2, the
    // SAX walk.
    switch (data[0] % 3) {
    case 0:
        if (CCDictionary* dict = ccPlistReadDictionary(bytes, length)) {
            // The text is written before the dictionary is released. It is then read back from its
            // own bytes.
            const std::string once = ccPlistWriteDictionary(dict);
            dict->release();
            CCDictionary* again =
                ccPlistReadDictionary(reinterpret_cast<const unsigned char*>(once.data()), once.size());
            // Text written from a dictionary that read must always read again.
            if (again == nullptr) {
                fuzzsupport::fail(kTarget, "a dictionary written back does not read");
            }
            const std::string twice = ccPlistWriteDictionary(again);
            again->release();
            // One round trip must reach a fixed point: writing what was read back gives the first
            // text again.
            if (twice != once) {
                // at ends at the first byte where the two texts differ, or at the shorter length.
                size_t at = 0;
                while (at < once.size() && at < twice.size() && once[at] == twice[at]) {
                    ++at;
                }
                // The excerpt starts up to 200 bytes before the difference and is 400 long. For
                // example, at 1000 shows bytes 800 to 1199 of each text, and any at up to 200
                // starts from 0.
                const size_t from = at > 200 ? at - 200 : 0;
                fuzzsupport::fail(kTarget, "a dictionary written back reads otherwise at byte " + std::to_string(at) +
                                               ":\n" + once.substr(from, 400) +
                                               "\n-- read back and written again --\n" + twice.substr(from, 400));
            }
        }
        break;
    case 1:
        if (CCArray* array = ccPlistReadArray(bytes, length)) {
            // Arrays are only read and released. They get no round trip.
            array->release();
        }
        break;
    default: {
        BalanceCheck check;
        CCSAXParser parser;
        parser.setDelegator(&check);
        parser.parse(reinterpret_cast<const char*>(bytes), static_cast<unsigned int>(length));
        // Every element that opened must also close by the end of the input.
        if (!check.open.empty()) {
            fuzzsupport::fail(kTarget, "elements left open after the walk");
        }
        break;
    }
    }
    CCPoolManager::sharedPoolManager()->pop();
    return 0;
}
