/*
 * Renders the pictures of the table into the directory given as the only argument and prints a
 * line for each. An exception ends the run with code 1 and leaves the files written so far; a
 * wrong argument count returns 2.
 */
#include "drawing.h"
#include "pictures.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "artwork") << " <output-dir>\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        // An existing directory is no error, so reruns overwrite in place.
        std::filesystem::create_directories(dir);
        for (const artwork::PictureEntry& entry : artwork::pictures()) {
            const auto bytes = artwork::renderPicture(entry);
            artwork::writeFile((dir / entry.file).string(), bytes);
            std::cout << entry.file << ' ' << entry.width() << 'x' << entry.height() << ' '
                      << bytes.size() << " bytes\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "artwork: " << e.what() << '\n';
        artwork::releaseFontCaches();
        return 1;
    }
    artwork::releaseFontCaches();
    return 0;
}
