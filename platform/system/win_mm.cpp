/*
 * Answers two kinds of question without touching a device: the text for an MCI error number, and
 * how many wave devices there are. Error texts come from a constant table indexed by the number's
 * distance from MCIERR_BASE, so the order of its rows is part of the lookup. Device counts are
 * read from the environment on each call, and nothing is cached. No state is kept between calls.
 */
#include "platform/system/win_mm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// Shared by the rows whose name is null, so that an unused number inside the range still yields a
// text and counts as found.
constexpr const char* kUnused = "An unknown multimedia device error occurred.";

// One row for every number from MCIERR_BASE to 329, in order.
constexpr MciErrorEntry kMciErrors[] = {
    {256, nullptr, kUnused},
    {257, "MCIERR_INVALID_DEVICE_ID", "The device identifier is not valid; the device may have been closed."},
    {258, nullptr, kUnused},
    {259, "MCIERR_UNRECOGNIZED_KEYWORD", "The command holds a keyword the device does not know."},
    {260, nullptr, kUnused},
    {261, "MCIERR_UNRECOGNIZED_COMMAND", "The device does not know this command."},
    {262, "MCIERR_HARDWARE",
     "The device reports a hardware problem. Check that it is connected and working."},
    {263, "MCIERR_INVALID_DEVICE_NAME", "No device of that name is installed or open."},
    {264, "MCIERR_OUT_OF_MEMORY", "There is not enough memory for this operation."},
    {265, "MCIERR_DEVICE_OPEN", "The device is already open under this name; use a different alias."},
    {266, "MCIERR_CANNOT_LOAD_DRIVER", "The device driver could not be loaded."},
    {267, "MCIERR_MISSING_COMMAND_STRING", "No command was given."},
    {268, "MCIERR_PARAM_OVERFLOW", "The result is too long for the buffer given for it."},
    {269, "MCIERR_MISSING_STRING_ARGUMENT", "The command needs a text argument that was not given."},
    {270, "MCIERR_BAD_INTEGER", "A number given with the command is not valid."},
    {271, "MCIERR_PARSER_INTERNAL", "The device driver answered in a form that cannot be read."},
    {272, "MCIERR_DRIVER_INTERNAL", "The device driver failed internally."},
    {273, "MCIERR_MISSING_PARAMETER", "The command needs a parameter that was not given."},
    {274, "MCIERR_UNSUPPORTED_FUNCTION", "The device cannot carry out this command."},
    {275, "MCIERR_FILE_NOT_FOUND", "The file was not found. Check the path and the file name."},
    {276, "MCIERR_DEVICE_NOT_READY", "The device is not ready."},
    {277, "MCIERR_INTERNAL", "The media control layer failed internally."},
    {278, "MCIERR_DRIVER", "The device driver reported an error."},
    {279, "MCIERR_CANNOT_USE_ALL", "This command cannot be sent to all devices at once."},
    {280, "MCIERR_MULTIPLE", "Errors occurred on more than one device."},
    {281, "MCIERR_EXTENSION_NOT_FOUND", "No device type is known for this file's extension."},
    {282, "MCIERR_OUTOFRANGE", "A value given with the command is out of range."},
    {283, nullptr, kUnused},
    {284, "MCIERR_FLAGS_NOT_COMPATIBLE", "The parameters given with the command cannot be used together."},
    {285, nullptr, kUnused},
    {286, "MCIERR_FILE_NOT_SAVED",
     "The file was not saved. Check the free space and the rights on the folder."},
    {287, "MCIERR_DEVICE_TYPE_REQUIRED", "The device was not found; name its type as well."},
    {288, "MCIERR_DEVICE_LOCKED", "The device is closing; wait a moment and try again."},
    {289, "MCIERR_DUPLICATE_ALIAS", "The alias is already in use by this program."},
    {290, "MCIERR_BAD_CONSTANT", "A constant given with the command is not valid."},
    {291, "MCIERR_MUST_USE_SHAREABLE", "The device is in use by another program; open it as shareable."},
    {292, "MCIERR_MISSING_DEVICE_NAME", "The command needs a device name or alias."},
    {293, "MCIERR_BAD_TIME_FORMAT", "The time format is not valid for this device."},
    {294, "MCIERR_NO_CLOSING_QUOTE", "A quoted parameter lacks its closing quote."},
    {295, "MCIERR_DUPLICATE_FLAGS", "A parameter was given twice."},
    {296, "MCIERR_INVALID_FILE",
     "The file cannot be played on this device; it may be damaged or of the wrong format."},
    {297, "MCIERR_NULL_PARAMETER_BLOCK", "The command was sent without its parameter block."},
    {298, "MCIERR_UNNAMED_RESOURCE", "A file that has no name cannot be saved."},
    {299, "MCIERR_NEW_REQUIRES_ALIAS", "An alias must be given when a new device is opened."},
    {300, "MCIERR_NOTIFY_ON_AUTO_OPEN", "A device opened on the fly cannot send notifications."},
    {301, "MCIERR_NO_ELEMENT_ALLOWED", "This device cannot be opened with a file name."},
    {302, "MCIERR_NONAPPLICABLE_FUNCTION", "The commands were given in an order that cannot be carried out."},
    {303, "MCIERR_ILLEGAL_FOR_AUTO_OPEN", "This command cannot be sent to a device opened on the fly."},
    {304, "MCIERR_FILENAME_REQUIRED", "The file name is not valid; check that it is complete."},
    {305, "MCIERR_EXTRA_CHARACTERS", "Characters follow a quoted text where none may."},
    {306, "MCIERR_DEVICE_NOT_INSTALLED", "The device is not installed or not set up for use."},
    {307, "MCIERR_GET_CD", "The file or the device was not found."},
    {308, "MCIERR_SET_CD", "The folder could not be found."},
    {309, "MCIERR_SET_DRIVE", "The drive could not be found."},
    {310, "MCIERR_DEVICE_LENGTH", "The device or driver name is too long."},
    {311, "MCIERR_DEVICE_ORD_LENGTH", "The device or driver identifier is too long."},
    {312, "MCIERR_NO_INTEGER", "The command needs a whole number as its parameter."},
    {313, nullptr, kUnused},
    {314, nullptr, kUnused},
    {315, nullptr, kUnused},
    {316, nullptr, kUnused},
    {317, nullptr, kUnused},
    {318, nullptr, kUnused},
    {319, nullptr, kUnused},
    {320, "MCIERR_WAVE_OUTPUTSINUSE", "All wave output devices are in use; try again later."},
    {321, "MCIERR_WAVE_SETOUTPUTINUSE", "The chosen wave output device is in use; try again later."},
    {322, "MCIERR_WAVE_INPUTSINUSE", "All wave input devices are in use; try again later."},
    {323, "MCIERR_WAVE_SETINPUTINUSE", "The chosen wave input device is in use; try again later."},
    {324, "MCIERR_WAVE_OUTPUTUNSPECIFIED", "No wave output device is ready for playing."},
    {325, "MCIERR_WAVE_INPUTUNSPECIFIED", "No wave input device is ready for recording."},
    {326, "MCIERR_WAVE_OUTPUTSUNSUITABLE", "No wave output device can play this format."},
    {327, "MCIERR_WAVE_SETOUTPUTUNSUITABLE", "The chosen wave output device cannot play this format."},
    {328, "MCIERR_WAVE_INPUTSUNSUITABLE", "No wave input device can record in this format."},
    {329, "MCIERR_WAVE_SETINPUTUNSUITABLE", "The chosen wave input device cannot record in this format."},
};
// A row added or dropped by mistake would shift the rows after it and give them the wrong text.
// This catches a wrong count, 74 being right; two rows that changed places would pass here and are
// caught by the test that compares each row's number.
static_assert(std::size(kMciErrors) == 329 - 256 + 1);

// Turns the setting into a count: unset or empty gives 1, "3" gives 3, and text that is not a
// plain number up to 64 gives 0. A wrong setting thus reads as "no device" and not as the default.
UINT DeviceCount(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return 1;
  char* end = nullptr;
  // The end pointer shows how much was read. For "many" nothing is, so it still points at the "m";
  // for "3x" it stops at the "x".
  const unsigned long count = std::strtoul(value, &end, 10);
  // strtoul accepts a minus sign and wraps the value round, so the sign is tested separately. A
  // number too large for the type comes back as the largest one and fails the limit of 64.
  if (*end != '\0' || value[0] == '-' || count > 64) return 0;
  return static_cast<UINT>(count);
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const MciErrorEntry* FindMciError(DWORD number) {
  // The whole value is compared before the subtraction, so numbers below the base cannot wrap
  // round into the table. 0x10000 + 265 is refused as well, although its low half is a known
  // number.
  if (number < MCIERR_BASE || number >= MCIERR_BASE + std::size(kMciErrors)) return nullptr;
  return &kMciErrors[number - MCIERR_BASE];
}

}  // namespace platform

extern "C" {

// TRUE means that a text was found, even if it had to be cut; the caller is not told of the cut.
BOOL mciGetErrorStringA(MCIERROR error, LPSTR buffer, UINT size) {
  // Size 0 has to leave here, because size - 1 below would wrap round to a huge limit.
  if (!buffer || size == 0) return FALSE;
  // Emptied before the lookup, so that an unknown number does not leave an older text in the
  // buffer.
  buffer[0] = '\0';
  const platform::MciErrorEntry* entry = platform::FindMciError(error);
  if (!entry) return FALSE;
  // One byte is kept for the zero: with size 8, seven characters are copied, and with size 1 the
  // result is an empty text.
  const std::size_t n = std::min<std::size_t>(std::strlen(entry->text), size - 1);
  std::memcpy(buffer, entry->text, n);
  buffer[n] = '\0';
  return TRUE;
}

// A change of the variable shows at the next call, as the environment is read anew each time.
UINT waveInGetNumDevs() {
  return platform::DeviceCount(platform::kWaveInDevicesVariable);
}
// Reads a variable of its own, so the number of output devices can differ from that of input
// devices.
UINT waveOutGetNumDevs() {
  return platform::DeviceCount(platform::kWaveOutDevicesVariable);
}
}
