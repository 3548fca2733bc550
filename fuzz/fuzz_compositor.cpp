// Runs the span-list compositor through a program of operations read from
// the input: lists of any size over wrapped views, sprites of any bytes,
// the wave, the queue, and a caller scribbling over the list between calls.
// Nothing may be read or written outside the image, the sprites, the list
// buffer or the frame.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/common.h"
#include "engine/core/core.h"

static zel::core::Compositor compositor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    // The list buffer: from nothing to room for a few hundred rows' nodes.
    size_t list_bytes = zel::common::rd16(data) % 12000;
    std::vector<uint8_t> list(list_bytes ? list_bytes : 1);
    uint32_t stride = 1 + data[2] % 2 * 319 + data[3] % 8, height = 1 + data[4] % 200;
    std::vector<uint8_t> image(size_t(stride) * height);
    for (size_t i = 0; i < image.size(); i++) image[i] = uint8_t(i * 7);
    std::vector<uint8_t> frame(zel::core::kScreenBytes);
    std::vector<std::vector<uint8_t>> sprites;  // read until the frame is composed
    compositor.row_limit = 200;

    size_t p = 5;
    int composed = 0;
    auto byte = [&]() -> uint32_t { return p < size ? data[p++] : 0; };
    zel::core::span_build(compositor, byte() * 3, byte(), 200, stride, height, image.data(), list.data(), list_bytes);
    while (p < size) {
        switch (byte() % 8) {
        case 0:
            zel::core::span_build(compositor, byte() * 3, byte(), byte(), stride, height, image.data(), list.data(),
                                  list_bytes);
            break;
        case 1:
        case 2: {
            // A sprite of the next k bytes, inserted at once or queued.
            int32_t x = int32_t(byte() * 2) - 100, y = int32_t(byte()) - 30;
            size_t k = byte();
            if (k > size - p) k = size - p;
            sprites.emplace_back(data + p, data + p + k);
            p += k;
            const auto& s = sprites.back();
            if (p % 2) zel::core::span_insert(compositor, x, y, int32_t(byte()), s.data(), s.size(), list.data());
            else zel::core::queue_add(compositor, int16_t(x), int16_t(y), int16_t(byte() % 16), s.data(), s.size());
            break;
        }
        case 3: zel::core::span_wave(compositor, byte() + byte(), byte(), list.data()); break;
        case 4: zel::core::span_wave_hold(compositor); break;
        case 5: zel::core::queue_insert_all(compositor, list.data()); break;
        case 6: {
            // The caller writes over part of the list.
            size_t at = (byte() | byte() << 8) % list.size();
            list[at] = uint8_t(byte());
            break;
        }
        case 7: {
            // A few compositions show what the list holds; each costs a frame.
            if (++composed > 3) break;
            uint32_t first = byte() % 210, rows = byte();
            const uint8_t* head = list.data() + 10 * (byte() % 8);
            zel::core::span_compose(compositor, frame.data(), first, rows, head, int8_t(byte()) % 20);
            break;
        }
        }
    }
    zel::core::span_compose(compositor, frame.data(), 0, 200, list.data(), 0);
    zel::core::queue_clear(compositor);
    return 0;
}
