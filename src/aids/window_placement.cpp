/*
 * Picks the screen area a point or window belongs to and places pop-ups and the docked main window
 * whole inside one area. DistanceTo and SharedArea measure a rectangle against a point or another
 * rectangle, and the two AreaHolding overloads choose an area with them, the window form falling
 * back to its centre point. The placement functions first cut the size to the area, choose a side,
 * and then slide the start into range with Within.
 */
#include "aids/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velquo {
namespace {

// Squared distance from `p` to the nearest point of `r`.
std::int64_t DistanceTo(const Rect& r, Point p) {
  // Right and bottom edges are exclusive, so x == right is already one pixel outside: with left 0
  // and right 100, x 100 gives dx 1, x -5 gives 5, and any x from 0 to 99 gives 0.
  const std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  const std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  // Squared in 64 bits, so the comparison needs no square root and large coordinates cannot
  // overflow an int.
  return dx * dx + dy * dy;
}

std::int64_t SharedArea(const Rect& a, const Rect& b) {
  const std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // A width or height of zero or less means no overlap, so areas that only touch at an edge share
  // nothing.
  return w > 0 && h > 0 ? w * h : 0;
}

// `start` moved as little as possible to put [start, start + length) inside [low, high);
// `length` is at most high - low.
int Within(int start, int length, int low, int high) {
  // Start 950, length 100, range [0, 1000): min(950, 900) gives 900. If length exceeds the range,
  // low wins and the span sticks out past high.
  return std::max(low, std::min(start, high - length));
}

}  // namespace

Rect AreaHolding(const std::vector<Rect>& areas, Point p) {
  Rect best;
  // Starting at the maximum lets the first area always be taken; the strict < keeps the earliest
  // area on ties, so the first area holding `p` (distance 0) wins.
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (const Rect& area : areas) {
    const std::int64_t distance = DistanceTo(area, p);
    if (distance < bestDistance) {
      best = area;
      bestDistance = distance;
    }
  }
  return best;
}

Rect AreaHolding(const std::vector<Rect>& areas, const Rect& window) {
  Rect best;
  // Starting at zero lets only a positive overlap choose an area; with none, `best` stays empty
  // and the centre point decides.
  std::int64_t bestShared = 0;
  for (const Rect& area : areas) {
    const std::int64_t shared = SharedArea(area, window);
    if (shared > bestShared) {
      best = area;
      bestShared = shared;
    }
  }
  if (bestShared > 0) return best;
  return AreaHolding(areas,
                     Point{window.left + window.Width() / 2, window.top + window.Height() / 2});
}

Rect PlaceAtPointer(Point pointer, int width, int height, const Rect& area) {
  width = std::min(width, area.Width());
  height = std::min(height, area.Height());
  // Flips to the pointer's left only when the box would pass the right edge: pointer x 1900, width
  // 300, area right 1920 gives 1600.
  int left = pointer.x + width <= area.right ? pointer.x : pointer.x - width;
  int top = pointer.y + height <= area.bottom ? pointer.y : pointer.y - height;
  // A flipped start can still fall before the area's left or top edge in a small area; Within
  // pulls it back.
  left = Within(left, width, area.left, area.right);
  top = Within(top, height, area.top, area.bottom);
  return {left, top, left + width, top + height};
}

Rect PlaceDocked(const DockRequest& r, const Rect& area) {
  const int rightStart = r.target.right - r.overlap;  // left edge when docked on the right
  const int leftEnd = r.target.left + r.overlap;      // right edge when docked on the left
  const int roomRight = area.right - rightStart;
  const int roomLeft = leftEnd - area.left;
  const int width = std::min(r.width, area.Width());
  // minWidth is raised to 1 and capped at the usable width, so a zero request cannot allow a
  // zero-wide window.
  const int minWidth = std::min(std::max(r.minWidth, 1), width);

  int left = 0;
  int placedWidth = width;
  // Example: target right 1500, overlap 8 gives rightStart 1492; with area right 1920, roomRight
  // is 428, so a 500-wide window falls through to the left side or narrowing.
  if (roomRight >= width) {
    left = rightStart;
  } else if (roomLeft >= width) {
    left = leftEnd - width;
  } else if (std::max(roomRight, roomLeft) >= minWidth) {
    // Narrowed to all the room on the roomier side; the right side wins ties.
    placedWidth = std::max(roomRight, roomLeft);
    left = roomRight >= roomLeft ? rightStart : leftEnd - placedWidth;
  } else {
    // Nothing fits even narrowed: the full width is kept and set against that side's screen edge,
    // covering the target.
    left = roomRight >= roomLeft ? area.right - width : area.left;
  }

  const int height = std::min(r.height, area.Height());
  // The wanted top is only slid, never used to shrink further; the height was already cut to the
  // area.
  const int top = Within(r.top, height, area.top, area.bottom);
  return {left, top, left + placedWidth, top + height};
}

}  // namespace velquo
