#ifndef TESTS_SUPPORT_LAYOUT_LAYOUTXML_H
#define TESTS_SUPPORT_LAYOUT_LAYOUTXML_H

#include "LayoutDocument.h"
#include "LayoutWriter.h"

#include <string>

namespace testsupport {

// The readable description of a layout file:
//   <layout version="5" script="false" autoPlay="-1">
//     <strings><s>CCNode</s>...</strings>                  (optional; the cache order)
//     <timeline id="0" name="intro" duration="1" chained="-1">
//       <callback time="0.5" name="onHit" target="1"/>
//       <sound time="0" file="hit.mp3" pitch="1" pan="0" gain="1"/>
//     </timeline>
//     <node class="CCNode" member="1" memberName="m_pRoot" controller="">
//       <animated timeline="0">
//         <property name="position" type="Position">
//           <keyframe time="0" easing="1" option="0" x="0" y="0"/>
//         </property>
//       </animated>
//       <property type="Integer" name="tag" platform="0" value="42"/>
//       <extra type="String" name="key" value="text"/>
//       <node class="CCSprite">...</node>
//     </node>
//   </layout>
// Values are written in the fields of their type (a Position as x, y and positionType). Throws
// LayoutError with the line of the description.
LayoutDocument parseLayoutXml(const std::string& text);

// The description of a document, string list included, so that it compiles back to the
// same bytes.
std::string layoutToXml(const LayoutDocument& doc);

// Shortest decimal text that reads back as the same float.
std::string layoutFloatText(double v);

} // namespace testsupport

#endif
