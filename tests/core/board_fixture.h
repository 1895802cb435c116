#pragma once

// Stage files drawn as ASCII pictures, for tests.
//   #  pillar      .  floor       @  start       m  snowman
//   s  stove       S  lit stove   k  kerosene    b  bottle
//   j  spring      x  landing     ?  a character that is not a digit
// Digits stand for themselves. Rows and columns not drawn are pillars.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/tiles.h"

namespace slidora::testing {

inline char stageChar(char picture) {
    switch (picture) {
    case '#': return '9';
    case '.': return '3';
    case '@': return '0';
    case 'm': return '4';
    case 's': return '1';
    case 'S': return '2';
    case 'k': return '5';
    case 'b': return '7';
    case 'j': return '6';
    case 'x': return '8';
    case '?': return 'z';
    default:
        if (picture >= '0' && picture <= '9') return picture;
        throw std::invalid_argument(std::string("unknown fixture character '") + picture + "'");
    }
}

// The 484 board characters of a picture.
inline std::string boardText(const std::vector<std::string>& rows) {
    if (rows.size() > kBoardSize) throw std::invalid_argument("more than 22 rows");
    std::string text;
    for (int row = 0; row < kBoardSize; ++row) {
        const std::string line = row < static_cast<int>(rows.size()) ? rows[row] : "";
        if (line.size() > kBoardSize) throw std::invalid_argument("a row longer than 22: " + line);
        for (int column = 0; column < kBoardSize; ++column)
            text += column < static_cast<int>(line.size()) ? stageChar(line[column]) : '9';
    }
    return text;
}

// A stage file's content: the board, the score field, CR LF.
inline std::string stageFileText(const std::vector<std::string>& rows, const std::string& score = "") {
    return boardText(rows) + score + "\r\n";
}

// A scratch folder removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slidora-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::string write(const std::string& name, const std::string& content) const {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace slidora::testing
