// The program's decoding path against the bare library loop, over the same
// ten embedded pictures.

#include "embedded_pictures.h"
#include "picture_decoder.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <stdexcept>
#include <vector>

namespace {

// What the decoders read: the JPEG bytes of the ten pictures, not the pixels
// they make, so that the rate Google Benchmark prints is in compressed bytes.
std::int64_t compressedBytes() {
    std::int64_t bytes = 0;
    for (const varo::EmbeddedPicture& picture : varo::embeddedPictures())
        bytes += picture.bytes.size();
    return bytes;
}

void programDecoder(benchmark::State& state) {
    for (auto _ : state) {
        varo::JpegDecoder decoder;
        for (const varo::EmbeddedPicture& picture : varo::embeddedPictures()) {
            QImage image = decoder.decode(picture.bytes, picture.element);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.SetBytesProcessed(state.iterations() * compressedBytes());
}
BENCHMARK(programDecoder)->Unit(benchmark::kMillisecond);

// What libjpeg-turbo alone costs: one handle, one reused buffer per picture.
void bareTurboJpeg(benchmark::State& state) {
    const auto pictures = varo::embeddedPictures();
    std::vector<std::vector<unsigned char>> buffers(pictures.size());
    tjhandle handle = tjInitDecompress();
    if (!handle)
        throw std::runtime_error(tjGetErrorStr2(nullptr));
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colourspace = 0;
        tjDecompressHeader3(handle, pictures[index].bytes.data(), pictures[index].bytes.size(),
                            &width, &height, &subsampling, &colourspace);
        buffers[index].resize(static_cast<std::size_t>(width) * height * 4);
    }
    for (auto _ : state) {
        for (std::size_t index = 0; index < pictures.size(); ++index) {
            int width = 0;
            int height = 0;
            int subsampling = 0;
            int colourspace = 0;
            const auto& bytes = pictures[index].bytes;
            tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                                &colourspace);
            if (tjDecompress2(handle, bytes.data(), bytes.size(), buffers[index].data(), width,
                              width * 4, height, TJPF_BGRX, 0) != 0 &&
                tjGetErrorCode(handle) != TJERR_WARNING)
                state.SkipWithError(tjGetErrorStr2(handle));
            benchmark::DoNotOptimize(buffers[index].data());
        }
    }
    tjDestroy(handle);
    state.SetBytesProcessed(state.iterations() * compressedBytes());
}
BENCHMARK(bareTurboJpeg)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
