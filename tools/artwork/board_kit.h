#pragma once

#include "canvas.h"
#include "drawing.h"
#include "remove_mark.h"
#include "rng.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace artwork {

// The three drawing styles used by the board pictures.
enum class Look {
    Grid,  // engineering sketch on light-blue squared paper
    Line,  // black-on-white line drawing
    Photo, // shaded rendering that resembles a photograph of the board
};

// Everything a board picture is built from: the board itself, the usual components of a phone
// main board, and the red "Remove" marking. Each call renders in the style chosen by Look, so
// one board description can be drawn as a sketch or as a photograph-like image.
class BoardPainter {
public:
    BoardPainter(Canvas& canvas, Look look, std::uint32_t seed);

    void background();
    // Outline given as a polygon whose corners are rounded by `radius`; holes are drilled
    // through the board afterwards with mountingHole().
    void board(const std::vector<Point>& outline, double radius);
    void traces(int count);
    void mountingHole(double cx, double cy, double r);

    void bga(Rect r, const std::string& ref, const std::string& name);
    void chip(Rect r, const std::string& ref, const std::string& name, int pinsPerSide,
              bool fourSides);
    void shield(Rect r, const std::string& label);
    // Returns the part's footprint, for marking it.
    Rect passive(double x, double y, bool horizontal, double length = 9);
    void passiveRow(double x, double y, int count, double dx, double dy, bool horizontal);
    void connector(Rect r, int pins, const std::string& label);
    void simHolder(Rect r);
    void batteryContacts(double x, double y, int count, double pitch, bool vertical,
                         const std::vector<std::string>& names);
    void crystal(Rect r, const std::string& ref);
    // A round pad with its number and voltage on a label to its right.
    void testPad(double cx, double cy, int number, const std::string& voltage);
    void silkLabel(double x, double y, const std::string& text, double size,
                   Align align = Align::Left);
    void modelName(double x, double y, const std::string& name);

    // Red marking: a thick outline around the component, a leader with an arrowhead, and the
    // word Remove, so the mark stays readable without telling red from green.
    void markRemove(Rect target, Point label, const std::string& text = RemoveText);
    // One note pointing at several components.
    void markRemoveAll(std::initializer_list<Rect> targets, Point label, const std::string& text);
    // Arrow only, no outline, for a component that is too crowded to box.
    void arrowRemove(Point from, Point to, const std::string& text);

private:
    void roundedRect(Rect r, double radius);
    void polygon(const std::vector<Point>& points, double radius);
    void softShadow(Rect r, double radius);
    void moldedBody(Rect r, double radius, Rgb top, Rgb bottom);
    void strokeOutline(double width);
    // Fills the current path with translucent paper in the Grid look, then strokes it in ink.
    void sketchBody(double paperAlpha, double lineWidth);
    void setInk();
    // The ink of printed labels: silk-screen white on a photographed board, else the ink.
    void setLabelInk();
    void textAt(double x, double y, const std::string& text, double size, bool bold, Align align);

    Canvas& canvas_;
    cairo_t* cr_;
    Look look_;
    Xorshift32 rng_;
    std::vector<Point> outline_;
    double outlineRadius_ = 0;
};

} // namespace artwork
