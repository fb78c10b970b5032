#pragma once

// What the program says when it cannot show its window, in the same words on
// every front end: whole sentences, for a message box and for the terminal.

#include <string>
#include <string_view>

namespace varo::failure {

inline std::string sentence(std::string_view subject, std::string_view reason) {
    return std::string(subject) + ": " + std::string(reason) + ".";
}

// `what` names the picture, e.g. "Image3 (board-2630.jpg)".
inline std::string pictureCannotBeShown(std::string_view what, std::string_view reason) {
    return sentence("The picture " + std::string(what) + " cannot be shown", reason);
}

// A reason: which step of decoding failed, and what the decoder said.
inline std::string stepFailed(std::string_view step, std::string_view said) {
    return std::string(step) + " failed (" + std::string(said) + ")";
}

inline std::string pictureMissing(std::string_view element) {
    return "The picture for " + std::string(element) + " is missing from the program.";
}

inline std::string pictureWrongSize(std::string_view what, int width, int height, int placeWidth,
                                    int placeHeight) {
    return "The picture " + std::string(what) + " is " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels; its place needs " + std::to_string(placeWidth) +
           " x " + std::to_string(placeHeight) + ".";
}

// `decoder` names what the front end decodes with, `reason` why it cannot.
inline std::string decoderUnavailable(std::string_view decoder, std::string_view reason) {
    return sentence("The pictures cannot be shown", "the " + std::string(decoder) +
                                                        " is not available (" +
                                                        std::string(reason) + ")");
}

inline std::string windowCannotBeCreated(std::string_view reason) {
    return sentence("The window cannot be created", reason);
}

// What the window needs from the system before it can exist, e.g. "COM".
inline std::string serviceUnavailable(std::string_view service, std::string_view reason) {
    return sentence("The program cannot start",
                    std::string(service) + " is not available (" + std::string(reason) + ")");
}

} // namespace varo::failure
