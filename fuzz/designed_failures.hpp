#pragma once
// The failures a reader reports by design: a message and an exit status.
// Anything else that escapes (a std::out_of_range, a crash, a sanitizer
// report) is a finding.
#include "common/app/failure.hpp"
#include "common/records/records.hpp"

#include <new>

namespace fuzz {

template <class Body> void expect_designed_failures(Body&& body) {
    try {
        body();
    } catch (const app::Failure&) {
    } catch (const rec::InputError&) {
    } catch (const rec::StopCode&) {
    } catch (const rec::PlainStop&) {
    } catch (const std::bad_alloc&) {
        // the readers' answer to a size that does not fit (exit status 1)
    }
}

} // namespace fuzz
