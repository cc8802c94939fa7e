#ifndef ENGINE_DRAW_NODES_CCDRAWINGPRIMITIVES_H
#define ENGINE_DRAW_NODES_CCDRAWINGPRIMITIVES_H

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

namespace engine {

// Immediate drawing inside some node's draw(), with one shared program. Main thread only.

// Releases the shared program; the director's purge calls this.
void ccDrawFree();
// A filled convex polygon as a triangle fan.
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
// The rectangle with corners origin and destination.
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
// An outline in the module's draw colour (white), closed or open.
void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);

} // namespace engine

#endif
