/*
 * Writes VTK XML files: an unstructured grid whose arrays follow the XML as raw binary blocks, and
 * a .pvd collection listing data sets by time. The XML head is built first, giving each DataArray
 * the byte offset of its block; the blocks are then written in the same order, each preceded by
 * its byte length as an 8-byte integer, as header_type UInt64 declares. The put_ helpers pack
 * values little-endian to match the declared byte_order.
 */
#include "converter/vtu_file.hpp"

#include "common/app/failure.hpp"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace conv {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File create(const std::string& path) {
    // The deleter closes the file if an exception leaves between create and close.
    File f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f)
        throw app::Failure(app::kBadInput, path + ": cannot be created: " + std::strerror(errno));
    return f;
}

void put(std::FILE* f, const std::string& path, const void* data, std::size_t n) {
    if (n > 0 && std::fwrite(data, 1, n, f) != n)
        throw app::Failure(app::kNoStorage, path + ": write failed (disk full?)");
}

void close(File& f, const std::string& path) {
    // release hands the stream to fclose so the deleter does not close it again; a failing fclose,
    // such as a final flush on a full disk, is reported.
    if (std::fclose(f.release()) != 0)
        throw app::Failure(app::kNoStorage, path + ": write failed (disk full?)");
}

// One DataArray element; `offset` advances past its appended block.
void describe(std::string& xml, const VtuArray& a, std::uint64_t& offset, const char* tuples) {
    xml += "        <DataArray type=\"";
    xml += a.type;
    xml += "\" Name=\"" + a.name + "\"";
    if (a.components != 1) xml += " NumberOfComponents=\"" + std::to_string(a.components) + "\"";
    if (tuples) xml += std::string(" NumberOfTuples=\"") + tuples + "\"";
    xml += " format=\"appended\" offset=\"" + std::to_string(offset) + "\"/>\n";
    // Each block takes its 8-byte length plus its bytes: a 3-component Float64 array of 10 points
    // moves the offset by 8 + 240 = 248.
    offset += sizeof(std::uint64_t) + a.bytes.size();
}

void section(std::string& xml, const char* tag, const std::vector<const VtuArray*>& arrays,
             std::uint64_t& offset) {
    xml += std::string("      <") + tag + ">\n";
    for (const VtuArray* a : arrays) describe(xml, *a, offset, nullptr);
    xml += std::string("      </") + tag + ">\n";
}

std::string head_of(const VtuPiece& p, std::vector<const VtuArray*>& order) {
    std::uint64_t offset = 0;
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" "
                      "byte_order=\"LittleEndian\" header_type=\"UInt64\">\n"
                      "  <UnstructuredGrid>\n    <FieldData>\n";
    // Field data hold a single tuple each.
    for (const VtuArray* a : p.field) describe(xml, *a, offset, "1");
    xml += "    </FieldData>\n    <Piece NumberOfPoints=\"" + std::to_string(p.points) +
           "\" NumberOfCells=\"" + std::to_string(p.cells) + "\">\n";
    section(xml, "PointData", p.point_data, offset);
    section(xml, "CellData", p.cell_data, offset);
    // The order of the sections sets the order of the offsets, which the order list below must
    // repeat exactly.
    section(xml, "Points", {p.coordinates}, offset);
    section(xml, "Cells", {p.connectivity, p.offsets, p.types}, offset);
    // The underscore marks the start of the appended data; the offsets count from the byte after
    // it.
    xml += "    </Piece>\n  </UnstructuredGrid>\n  <AppendedData encoding=\"raw\">\n   _";
    // The blocks follow in the order their offsets were handed out.
    order = p.field;
    order.insert(order.end(), p.point_data.begin(), p.point_data.end());
    order.insert(order.end(), p.cell_data.begin(), p.cell_data.end());
    order.insert(order.end(), {p.coordinates, p.connectivity, p.offsets, p.types});
    return xml;
}

// A file name inside an attribute value.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

} // namespace

void write_vtu(const std::string& path, const VtuPiece& piece) {
    std::vector<const VtuArray*> order;
    const std::string head = head_of(piece, order);
    File f = create(path);
    put(f.get(), path, head.data(), head.size());
    for (const VtuArray* a : order) {
        std::vector<unsigned char> size;
        // The length goes out as a signed 64-bit value, which has the same bytes as the UInt64
        // header for any size a vector can hold.
        put_i64(size, static_cast<std::int64_t>(a->bytes.size()));
        put(f.get(), path, size.data(), size.size());
        put(f.get(), path, a->bytes.data(), a->bytes.size());
    }
    const std::string tail = "\n  </AppendedData>\n</VTKFile>\n";
    put(f.get(), path, tail.data(), tail.size());
    close(f, path);
}

void write_pvd(const std::string& path, const std::vector<CollectionEntry>& entries) {
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<VTKFile type=\"Collection\" version=\"1.0\" byte_order=\"LittleEndian\" "
                      "header_type=\"UInt64\">\n  <Collection>\n";
    for (const CollectionEntry& e : entries) {
        char time[32];
        // 17 significant digits: the time reads back exactly, so the order holds.
        std::snprintf(time, sizeof time, "%.17g", e.time);
        // group and part are fixed; only the file name is escaped, since it comes from the output
        // path.
        xml += std::string("    <DataSet timestep=\"") + time + "\" group=\"\" part=\"0\" file=\"" +
               escaped(e.file) + "\"/>\n";
    }
    xml += "  </Collection>\n</VTKFile>\n";
    File f = create(path);
    put(f.get(), path, xml.data(), xml.size());
    close(f, path);
}

void put_f64(std::vector<unsigned char>& b, double v) {
    // The double's bit pattern is packed as an integer, so it comes out little-endian on any host.
    put_i64(b, std::bit_cast<std::int64_t>(v));
}

void put_i32(std::vector<unsigned char>& b, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first: 258 gives the bytes 2, 1, 0, 0.
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
}

void put_i64(std::vector<unsigned char>& b, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int k = 0; k < 8; ++k) b.push_back(static_cast<unsigned char>(u >> (8 * k)));
}

void put_f64s(std::vector<unsigned char>& b, const double* v, std::size_t n) {
    // On a little-endian host the doubles' memory already has the file's byte order, so one copy
    // replaces n calls; n = 0 skips the copy.
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t at = b.size();
        b.resize(at + 8 * n);
        if (n > 0) std::memcpy(b.data() + at, v, 8 * n);
    } else {
        for (std::size_t k = 0; k < n; ++k) put_f64(b, v[k]);
    }
}

} // namespace conv
