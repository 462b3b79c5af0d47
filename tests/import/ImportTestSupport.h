// Fixtures of the import tests: a private folder for files, node helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "../drawing/DrawTestSupport.h"
#include "geometry/BezierPoint.h"

// A fresh temporary folder for the life of the object; other test processes
// running at the same time get folders of their own.
class CTempFolder {
public:
    CTempFolder()
    {
        std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "vantrelia-import-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Writes the bytes into a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = (m_dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// Readable node values in failure messages.
inline void PrintTo(const CBezierSegment& s, std::ostream* os)
{
    *os << "{(" << s.x << ", " << s.y << ") in (" << s.inDx << ", " << s.inDy << ") out (" << s.outDx << ", " << s.outDy
        << ") kind " << s.kind << "}";
}

// A node with the kind given (1 smooth, 0 corner).
inline CBezierSegment KindNode(int kind, int x, int y, int inDx = 0, int inDy = 0, int outDx = 0, int outDy = 0)
{
    CBezierSegment s = Node(x, y, inDx, inDy, outDx, outDy);
    s.kind = kind;
    return s;
}

// The nodes of a subpath, for comparing with an expected list.
inline std::vector<CBezierSegment> NodesOf(const CBezierPoint& path) { return path.Vector(); }
