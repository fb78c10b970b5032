#pragma once

// What every picture of the generator and of a shop's photos is drawn with:
// the geometry of Cairo's user space, colours, and the few shapes and texts
// that more than one drawing uses.

#include <cairo.h>

#include <string>

namespace artwork {

struct Point {
    double x;
    double y;
};

struct Rect {
    double x;
    double y;
    double w;
    double h;

    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    Rect inflated(double d) const { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
    bool intersects(const Rect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
};

struct Rgb {
    double r;
    double g;
    double b;
};

enum class Align { Left, Center, Right };

// The one face of every printed word.
inline constexpr const char* Font = "DejaVu Sans";

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Cairo and fontconfig keep their font caches until the process ends; a
// program that has drawn text lets go of them last, so that a leak check at
// exit sees only what is really left behind.
void releaseFontCaches();

// Adds a closed rectangle with corners rounded by `radius` to the current path.
void roundedRect(cairo_t* cr, Rect r, double radius);

// Shows `text` with its baseline at `y`, placed on `x` as `align` says.
void textAt(cairo_t* cr, double x, double y, const std::string& text, double size, bool bold,
            Align align);

} // namespace artwork
