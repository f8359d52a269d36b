#pragma once

#include <stdexcept>
#include <string>

namespace stampwell {

// The program's one failure type: a number and a description, as the failure report shows them.
// The numbers follow the original platform where the design names them.
namespace failure_number {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int DialogResultTooLong = 20476;
// Failures raised by the embedded image editor, the codec's errors included once it has worded them.
inline constexpr int EditorFailure = 1000;
}  // namespace failure_number

class Failure : public std::runtime_error {
public:
    Failure(int number, std::string description);

    int number() const { return number_; }
    const std::string& description() const { return description_; }

private:
    int number_;
    std::string description_;
};

}  // namespace stampwell
