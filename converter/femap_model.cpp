// The model part of the FEMAP neutral file: written once before any step.
#include "converter/femap.hpp"

#include "common/results/mesh_queries.hpp"
#include "converter/femap_blocks.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace conv {

namespace {

// Writes each string as its own free-format record, in the order given, so a block's fixed lines
// can be listed in one call.
void free_lines(rec::OutChannel& out, std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) rec::write_free(out, {l});
}

void repeat_line(rec::OutChannel& out, std::string_view line, int times) {
    for (int k = 0; k < times; ++k) rec::write_free(out, {line});
}

// Block 100 holds a blank line and then the format version text.
void write_header_block(rec::OutChannel& out) {
    open_block(out, 100);
    free_lines(out, {" ", "4.5,"});
    close_block(out);
}

// One material whose values FEMAP never uses: conductivities live in the
// solver's own input, so every entry is zero.
void write_material_block(rec::OutChannel& out) {
    const std::string_view five = "0.,0.,0.,0.,0.,";
    open_block(out, 401);
    free_lines(out, {"1,55,0,1,0,", " "});
    repeat_line(out, "0.,0.,0.,", 3);
    repeat_line(out, five, 4);
    free_lines(out, {"0.,", five, "0.,", five, "0.,", five, "0.,", "0.,0.,0.,0.,"});
    repeat_line(out, five, 5);
    free_lines(out, {"0.,", five, "0.,0.,0.,", "0.,0.,0.,0,0,", "0,0,0,0,0,", "0,0,0,0,0,0,",
                     "0.,0.,0.,", five, "0.,0.,"});
    repeat_line(out, "0,0,0,0,", 2);
    close_block(out);
}

// One plate property per material number so that every element refers to one.
void write_property_block(rec::OutChannel& out, const results::Header& h) {
    // The property number is written in I5, and the fixed text after it completes the record.
    static const rec::Layout kProperty = rec::parse_layout("I5, A14");
    int NMAT = 1;
    // NMAT is the largest material number over all elements, active or not, and at least 1. For
    // materials 1 and 3 it is 3, so properties 1, 2 and 3 are all written and every element's
    // material number names one.
    for (int e = 1; e <= h.NUMEL; ++e) NMAT = std::max(NMAT, h.KX[e][4]);
    open_block(out, 402);
    for (int k = 1; k <= NMAT; ++k) {
        rec::write(out, kProperty, {k, ",110,1,19,1,0,"});
        free_lines(out, {" ", "0,0,0,0,", "45,"});
        repeat_line(out, "0,0,0,0,0,0,0,0,", 5);
        free_lines(out, {"0,0,0,0,0,", "93,"});
        repeat_line(out, "0.,0.,0.,0.,0.,", 18);
        free_lines(out, {"0.,0.,0.,"});
    }
    close_block(out);
}

void write_node_block(rec::OutChannel& out, const results::Header& h) {
    // Coordinates are rounded through real4 before formatting, and Z is always 0.
    static const rec::Layout kNode =
        rec::parse_layout("I7, A22, 1PE13.6, A1, 1PE13.6, A1, 1PE13.6");
    open_block(out, 403);
    for (int i = 1; i <= h.NUMNP; ++i) {
        rec::write(
            out, kNode,
            {i, ",0,0,1,46,0,0,0,0,0,0,", rec::real4(h.X[i]), ",", rec::real4(h.Y[i]), ",", 0.0});
    }
    close_block(out);
}

void write_element_block(rec::OutChannel& out, const results::Header& h) {
    static const rec::Layout kCorners = rec::parse_layout("10(I7, ',')");
    open_block(out, 404);
    for (int e = 1; e <= h.NUMEL; ++e) {
        const auto& k = h.KX[e];
        // An element is a triangle when its fourth corner repeats the third or is 0. For corners
        // 5,6,7,7 the element is a triangle and its fourth slot is written as 0.
        const bool triangle = k[2] == k[3] || k[3] == 0;
        const int T = triangle ? 2 : 4;
        rec::write_free(out, {e, ",124,", k[4], ",19,", T, ",1,0,0,"});
        const int fourth = triangle ? 0 : k[3];
        // The corner record has ten slots, and only the first four carry corners.
        rec::write(out, kCorners, {k[0], k[1], k[2], fourth, 0, 0, 0, 0, 0, 0});
        free_lines(out, {"0,0,0,0,0,0,0,0,0,0,"});
        repeat_line(out, "0.,0.,0.,", 3);
        free_lines(out, {"0,0,0,0,0,0,0,0,0,0,0,0,"});
    }
    close_block(out);
}

void write_group_block(rec::OutChannel& out, const results::Header& h, FemapState& fs) {
    static const rec::Layout kGroupName = rec::parse_layout("'ELEM-GROUP 0 '");
    // The identifier is advanced before use, so with the default state the group gets 20001.
    fs.group += 1;
    open_block(out, 408);
    rec::write_free(out, {fs.group, ",1"});
    rec::write(out, kGroupName, {});
    free_lines(out, {"0,0,0", "0,0,0,0,0.,0.", "0,0"});
    for (int k = 0; k < 6; ++k) free_lines(out, {"0,0", "0.,0.,0.", "0.,0.,0."});
    free_lines(out, {"38", "21"});
    for (int e = 1; e <= h.NUMEL; ++e) {
        // Only active elements go into the group; inactive ones still appear in block 404.
        if (results::is_active(h.KX[e])) rec::write_free(out, {e, ",", "0,1,1,"});
    }
    free_lines(out, {"-1,-1,-1,-1,", "-1", "15", "-1"});
    close_block(out);
}

} // namespace

// Block 100 comes first, and the remaining blocks follow in increasing block number.
void write_femap_model(rec::OutChannel& out, const results::Header& h, FemapState& fs) {
    write_header_block(out);
    write_material_block(out);
    write_property_block(out, h);
    write_node_block(out, h);
    write_element_block(out, h);
    write_group_block(out, h, fs);
}

} // namespace conv
