#ifndef CLASSES_COMMON_DATASOURCE_CHINESETEXTVIEW_H
#define CLASSES_COMMON_DATASOURCE_CHINESETEXTVIEW_H

#include <string>

// The words the interface shows for the codes of equipment parts, qualities, attributes, jobs,
// races, gem colours and equipment types. Stateless; any code outside a table gives "".
class ChineseTextView {
public:
    std::string equipName(int part) const;
    std::string equipQuality(int quality) const;
    // Keyed by the protocol's attribute ids; two labels keep a trailing tab on purpose.
    std::string equipAttribute(int attr) const;
    std::string roleJob(int job) const;
    std::string roleRace(int race) const;
    std::string gemType(int type) const;
    // Counted from 0, like the equipment table's type column.
    std::string equipType(int type) const;
};

#endif
