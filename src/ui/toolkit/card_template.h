#pragma once

#include <QRect>
#include <QString>
#include <vector>

namespace velquo {

// One element of a list item, at a fixed offset from the item's top-left corner.
struct CardElement {
  enum class Kind { Text, Image, Button };
  Kind kind = Kind::Text;
  QRect rect;
  bool multiLine = false;  // text only: wraps and keeps line breaks
  int pixelSize = 13;      // text only
  bool bold = false;       // text only
  bool visible = true;     // visibility of the element in a new item
  QString picture;         // button only: one of the program's pictures

  static CardElement Text(QRect rect, int pixelSize = 13, bool bold = false) {
    CardElement element;
    element.rect = rect;
    element.pixelSize = pixelSize;
    element.bold = bold;
    return element;
  }
  static CardElement Image(QRect rect, bool visible = true) {
    CardElement element;
    element.kind = Kind::Image;
    element.rect = rect;
    element.visible = visible;
    return element;
  }
  static CardElement Button(QRect rect, QString picture, bool visible = true) {
    CardElement element;
    element.kind = Kind::Button;
    element.rect = rect;
    element.picture = std::move(picture);
    element.visible = visible;
    return element;
  }
};

// The element layout of the items of one CardList. Each item carries its own text, colour,
// image and visibility per element.
struct CardTemplate {
  std::vector<CardElement> elements;

  int Add(CardElement element) {
    elements.push_back(std::move(element));
    return static_cast<int>(elements.size()) - 1;
  }
};

}  // namespace velquo
