/*
 * Turns exceptions into text for screens: a Failure gives its own text, other standard exceptions
 * their what() read as UTF-8.
 */
#include "failure.h"

namespace quorvane {

QString failureText(const std::exception& e) {
    if (auto* f = dynamic_cast<const Failure*>(&e)) return f->text();
    return QString::fromUtf8(e.what());
}

QString failureText(std::exception_ptr e) {
    try {
        // A null pointer throws nothing and gets the general text at the end, as does an exception
        // not derived from std::exception.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return failureText(ex);
    } catch (...) {
    }
    return QStringLiteral("Eroare necunoscută");
}

} // namespace quorvane
