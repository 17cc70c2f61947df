// Whole-file readers: contents, each failure text, and the size check.
#include "host/file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tovaquarn {
namespace {

class FileReader : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tovaquarn_reader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(FileReader, reads_whole_files_and_reports_failures) {
    const std::string data("a\0b\xff", 4);
    const std::string path = write("data.bin", data);
    std::string error = "untouched";
    EXPECT_EQ(read_file(path, &error), std::vector<uint8_t>(data.begin(), data.end()));
    EXPECT_EQ(error, "untouched");

    std::vector<uint8_t> out;
    EXPECT_TRUE(read_file(path, out, &error));
    EXPECT_EQ(out, std::vector<uint8_t>(data.begin(), data.end()));

    const std::string missing = (dir_ / "missing.bin").string();
    EXPECT_TRUE(read_file(missing, &error).empty());
    EXPECT_EQ(error, "open failed: " + missing);
    EXPECT_FALSE(read_file(missing, out, &error));
    EXPECT_EQ(error, "could not open " + missing);
    EXPECT_TRUE(read_file(missing, nullptr).empty());

    const std::string directory = dir_.string();
    EXPECT_TRUE(read_file(directory, &error).empty());
    EXPECT_EQ(error, "ftell failed: " + directory);
    EXPECT_FALSE(read_file(directory, out, &error));
    EXPECT_EQ(error, "could not stat " + directory);
}

TEST_F(FileReader, empty_file_gives_empty_vector_without_error) {
    const std::string path = write("empty.bin", "");
    std::string error = "untouched";
    EXPECT_TRUE(read_file(path, &error).empty());
    EXPECT_EQ(error, "untouched");
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_TRUE(read_file(path, out, &error));
    EXPECT_TRUE(out.empty());
}

TEST_F(FileReader, oversized_file_is_refused_before_reading) {
    const std::string path = (dir_ / "huge.bin").string();
    std::ofstream(path, std::ios::binary).put('x');
    std::filesystem::resize_file(path, kMaxReadFileBytes + 1); // sparse: no disk space used
    std::string error;
    EXPECT_TRUE(read_file(path, &error).empty());
    EXPECT_EQ(error, "file too large: " + path);
    std::vector<uint8_t> out;
    EXPECT_FALSE(read_file(path, out, &error));
    EXPECT_EQ(error, "file too large: " + path);
}

} // namespace
} // namespace tovaquarn
