// zeltool mkf and zeltool block, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/mkf.h"
#include "tools/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch directory, named from the process id and the test name so
// concurrent runs do not share files. TearDown deletes it with everything in it.
class ToolFiles : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zel_verbs_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The helpers below fail the test, without stopping it, when a file in the test's directory
    // cannot be written or read.
    std::string path(const char* name) const { return (dir / name).string(); }
    std::string write(const char* name, const std::vector<uint8_t>& data) const {
        std::string p = path(name);
        EXPECT_TRUE(zel::common::write_whole_file(p, data.data(), data.size()));
        return p;
    }
    std::vector<uint8_t> read(const std::string& p) const {
        std::vector<uint8_t> v;
        EXPECT_TRUE(zel::common::read_whole_file(p, v)) << p;
        return v;
    }
};

TEST_F(ToolFiles, MkfPackListExtract) {
    // An empty entry is included, so the listing shows a zero-length entry sharing its offset with
    // the next one.
    std::vector<std::vector<uint8_t>> entries = {{1, 2, 3}, {}, std::vector<uint8_t>(1000, 7), {9}};
    std::string args = "mkf pack " + path("a.mkf");
    for (size_t i = 0; i < entries.size(); i++) {
        std::string name = "e" + std::to_string(i);
        args += " " + write(name.c_str(), entries[i]);
    }
    ToolRun packed = zeltool(args);
    ASSERT_EQ(packed.status, 0) << packed.out;
    // The packed archive must equal, byte for byte, what mkf_build makes from the same entries.
    EXPECT_EQ(read(path("a.mkf")), zel::common::mkf_build(entries));

    ToolRun list = zeltool("mkf list " + path("a.mkf"));
    ASSERT_EQ(list.status, 0) << list.out;
    // Each line gives index, offset and size. Entry 0 starts at 20, after five 32-bit offsets for
    // four entries, and the empty entry 1 has the same offset, 23, as entry 2.
    EXPECT_EQ(list.out, "0 20 3\n1 23 0\n2 23 1000\n3 1023 1\n");

    for (size_t i = 0; i < entries.size(); i++) {
        // Every entry, the empty one too, is extracted to the same output file, replacing the one
        // before.
        ToolRun x = zeltool("mkf extract " + path("a.mkf") + " " + std::to_string(i) + " " + path("x"));
        ASSERT_EQ(x.status, 0) << x.out;
        EXPECT_EQ(read(path("x")), entries[i]) << "entry " << i;
    }
}

TEST_F(ToolFiles, MkfErrors) {
    write("a.mkf", zel::common::mkf_build({{1, 2}, {3}}));
    // bad.mkf has an 8-byte offset table, so it holds one entry, and that entry is said to end at
    // 400 in a 16-byte file.
    std::vector<uint8_t> bad(16, 0);
    zel::common::wr32(bad.data(), 8);
    zel::common::wr32(bad.data() + 4, 400);  // entry 0 runs past the file
    write("bad.mkf", bad);
    write("junk", {1, 2, 3});
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"mkf", "needs an action"},
        {"mkf frobnicate", "unknown mkf action"},
        {"mkf list", "takes FILE"},
        {"mkf list " + path("missing.mkf"), "cannot read"},
        {"mkf list " + path("junk"), "not an archive"},
        {"mkf list " + path("bad.mkf"), "damaged"},
        {"mkf extract " + path("a.mkf") + " 2 " + path("x"), "no entry 2"},
        {"mkf extract " + path("a.mkf") + " -1 " + path("x"), "not a number"},
        {"mkf extract " + path("bad.mkf") + " 0 " + path("x"), "outside the file"},
        {"mkf pack " + path("o.mkf") + " " + path("missing"), "cannot read"},
        {"mkf pack " + path("nodir/o.mkf"), "cannot write"},
    };
    // Each failure must exit non-zero and print text containing the given words. A negative index
    // is refused as not a number.
    for (const auto& c : cases) {
        ToolRun r = zeltool(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // No failing extract may leave its output file behind.
    EXPECT_FALSE(fs::exists(path("x")));
}

TEST_F(ToolFiles, BlockCompressExpand) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 30000; i++) data.push_back(uint8_t((i * i) >> 7));
    // The empty input checks that a block still holds its size field when there is no data.
    for (const auto& input : {std::vector<uint8_t>{}, data}) {
        write("in", input);
        ToolRun c = zeltool("block compress " + path("in") + " " + path("b"));
        ASSERT_EQ(c.status, 0) << c.out;
        auto block = read(path("b"));
        ASSERT_GE(block.size(), 4u);
        // A block's first four bytes hold the uncompressed size, 0 for the empty input.
        EXPECT_EQ(zel::common::rd32(block.data()), input.size());
        ToolRun x = zeltool("block expand " + path("b") + " " + path("out"));
        ASSERT_EQ(x.status, 0) << x.out;
        EXPECT_EQ(read(path("out")), input);
    }
}

TEST_F(ToolFiles, BlockExpandReportsDamage) {
    std::vector<uint8_t> data(20000);
    // i*31 mod 251 repeats every 251 bytes.
    for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 31 % 251);
    write("in", data);
    ASSERT_EQ(zeltool("block compress " + path("in") + " " + path("b")).status, 0);
    auto block = read(path("b"));

    // cut in half: the stream ends early, what it held is still written
    write("cut", std::vector<uint8_t>(block.begin(), block.begin() + long(block.size() / 2)));
    ToolRun cut = zeltool("block expand " + path("cut") + " " + path("out"));
    EXPECT_NE(cut.status, 0);
    EXPECT_NE(cut.out.find("ended after"), std::string::npos) << cut.out;
    auto partial = read(path("out"));
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), data.size());

    // size field too small: output stops there, and the tool says so
    auto small = block;
    // Claiming only 100 bytes makes expand write exactly 100 bytes and fail with a message
    // containing 'more than'.
    zel::common::wr32(small.data(), 100);
    write("small", small);
    ToolRun s = zeltool("block expand " + path("small") + " " + path("out"));
    EXPECT_NE(s.status, 0);
    EXPECT_NE(s.out.find("more than"), std::string::npos) << s.out;
    EXPECT_EQ(read(path("out")).size(), 100u);

    // absurd size field: the output is bounded by what the stream can hold
    auto huge = block;
    // With 0xffffffff claimed, expand writes every byte the stream holds, the full 20,000, and
    // still exits non-zero.
    zel::common::wr32(huge.data(), 0xffffffffu);
    write("huge", huge);
    ToolRun h = zeltool("block expand " + path("huge") + " " + path("out"));
    EXPECT_NE(h.status, 0);
    EXPECT_EQ(read(path("out")), data);

    // Two bytes cannot hold the 4-byte size field.
    write("tiny", {1, 2});
    ToolRun t = zeltool("block expand " + path("tiny") + " " + path("out"));
    EXPECT_NE(t.status, 0);
    EXPECT_NE(t.out.find("too short"), std::string::npos) << t.out;

    ToolRun u = zeltool("block squash " + path("in") + " " + path("out"));
    EXPECT_NE(u.status, 0);
    EXPECT_NE(u.out.find("unknown block action"), std::string::npos) << u.out;
}

TEST(ToolVerbs, HelpDescribesEachAction) {
    // Asking for help is not an error: it exits 0, and the text names each action.
    ToolRun m = zeltool("mkf --help");
    EXPECT_EQ(m.status, 0);
    for (const char* w : {"list", "extract", "pack"}) EXPECT_NE(m.out.find(w), std::string::npos) << w;
    ToolRun b = zeltool("block --help");
    EXPECT_EQ(b.status, 0);
    for (const char* w : {"compress", "expand"}) EXPECT_NE(b.out.find(w), std::string::npos) << w;
}

}  // namespace
