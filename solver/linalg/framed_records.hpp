#pragma once
// Framed binary records as the results file has them: a 4-byte little-endian
// payload length, the payload, the length again. Used by the address
// database and the scratch files.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace seep {

// Appends values to a record payload, little-endian, without padding.
void put_int(std::vector<unsigned char>& buf, int v);
void put_ints(std::vector<unsigned char>& buf, const int* v, std::size_t n);
void put_reals(std::vector<unsigned char>& buf, const double* v, std::size_t n);

// Writes one record; a failing write or a payload too long for the length
// word is a rec::InputError naming `name`.
void write_record(std::FILE* f, const std::string& name, const std::vector<unsigned char>& payload);

// Reads one record into `payload`. Returns false when the file ends before
// the record starts; a record cut short or with unequal length words is a
// rec::InputError naming `name` and `what`.
bool read_record(std::FILE* f, const std::string& name, const char* what,
                 std::vector<unsigned char>& payload);

// Takes values from the front of a payload read back; `need` is checked by
// the caller with payload_holds.
bool payload_holds(const std::vector<unsigned char>& payload, std::size_t bytes);
int get_int(const std::vector<unsigned char>& payload, std::size_t at);
void get_ints(const std::vector<unsigned char>& payload, std::size_t at, int* v, std::size_t n);
void get_reals(const std::vector<unsigned char>& payload, std::size_t at, double* v, std::size_t n);

} // namespace seep
