#pragma once

#include <vector>

#include "platform/geometry.h"

namespace velquo {

// Where the program puts its windows so that they stay whole on one screen. `areas` are the
// screens' available areas (panels left out); rectangles use exclusive right/bottom edges.

// The area holding `p`; when none does (a pointer between screens of unequal size), the
// nearest one. An empty rectangle when there are no areas.
Rect AreaHolding(const std::vector<Rect>& areas, Point p);
// The area sharing most of `window`; the one nearest its centre when none shares any.
Rect AreaHolding(const std::vector<Rect>& areas, const Rect& window);

// A pop-up of `width` × `height` at the pointer: its top-left corner at the pointer when it
// fits in `area`; to the left of the pointer when it would stick out on the right, above it
// when it would stick out at the bottom; never larger than `area` and always inside it.
Rect PlaceAtPointer(Point pointer, int width, int height, const Rect& area);

// The main window docked beside a chat window.
struct DockRequest {
  Rect target;       // the chat window's outer frame
  int width = 0;     // the main window's current width
  int minWidth = 0;  // the narrowest it may be made
  int top = 0;       // wanted top and height, beside the target
  int height = 0;
  int overlap = 0;  // how far it covers the target's edge
};

// On the target's right side when the full width fits there; else on its left side; else
// narrowed to the side with more room, down to `minWidth`; else inside the screen's edge on
// that side, over the target. The height is cut to the area.
Rect PlaceDocked(const DockRequest& request, const Rect& area);

}  // namespace velquo
