// Messages from a hostile offset table and message file: the input's first
// two bytes pick the message, the next two say how much of the rest is the
// offset table; the remainder is M.MSG. The message read must be the bytes
// of its entry (cut to 254), and drawing it as GBK must stay in bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/core/dialogs.h"
#include "game/core/archives.h"
#include "game/core/state.h"

extern "C" void DrawString(const char* text, int32_t x, int32_t y, int32_t no_shadow, int32_t colour, uint8_t* target);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int n = data[0] | data[1] << 8;
    size_t table = std::min<size_t>(size_t(data[2] | data[3] << 8), size - 4);
    table = std::min<size_t>(table, zel::game::kMessageOffsetBytes);
    std::memset(zel::game::tables.message_offsets, 0, sizeof zel::game::tables.message_offsets);
    std::memcpy(zel::game::tables.message_offsets, data + 4, table);
    zel::game::tables.message_offset_bytes = int32_t(table);
    const uint8_t* msg = data + 4 + table;
    size_t msg_size = size - 4 - table;
    static int fd = memfd_create("M.MSG", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    if (msg_size && pwrite(fd, msg, msg_size, 0) != ssize_t(msg_size)) std::abort();
    zel::game::handles.msg = fd;
    static std::vector<uint8_t> frame(64000);
    for (int m : {n, n + 1, n - 1, 0}) {
        zel::game::read_message(m);
        size_t length = zel::game::text_buffer[0];
        if (length > size_t(zel::game::kMessageMax) || zel::game::text_buffer[1 + length] != 0) std::abort();
        if (length > 0) {
            // The bytes are those of the entry's start in the file.
            uint32_t a = uint32_t(data[4 + 4 * m] | data[5 + 4 * m] << 8 | data[6 + 4 * m] << 16 |
                                  uint32_t(data[7 + 4 * m]) << 24);
            if (a + length > msg_size || std::memcmp(zel::game::text_buffer + 1, msg + a, length) != 0) std::abort();
        }
        DrawString(reinterpret_cast<const char*>(zel::game::text_buffer + 1), 0, 180, 0, 79, frame.data());
    }
    zel::game::handles.msg = -1;
    return 0;
}
