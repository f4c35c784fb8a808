// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/platewell.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// The files capillary sequencers' data collection software imports to set up
// a plate, so that each trace is written with its sample name from the start.
enum class PlateRecordFormat {
    Sequencing3730, // the 3730 family's plate record, sequencing analysis
    Fragments3730,  // the same for fragment analysis (GeneMapper)
    Sequencing3500, // the 3500 family's plate layout file, sequencing
    Fragments3500   // the same, fragment analysis
};

// The format's name on the command line: "3730", "3730-fragments", "3500",
// "3500-fragments"; nothing for any other name.
std::optional<PlateRecordFormat> plateRecordFormatNamed(std::string_view name);
std::string_view plateRecordFormatName(PlateRecordFormat format);
bool is3500(PlateRecordFormat format);

// What the record says of the plate as a whole. Each field names what the
// instrument calls it; the 3500 has no operator, and takes the instrument
// protocol field as its assay and the analysis protocol field as its file
// name convention.
struct PlateRecordHeader {
    std::string containerName;      // 3500: Plate Name
    std::string plateId;            // empty: the container name; 3500: Barcode Number
    std::string owner;              // 3500: Owner Name
    std::string operatorName;       // 3730 only
    std::string resultsGroup;       // every well's
    std::string instrumentProtocol; // 3500: Assay
    std::string analysisProtocol;   // 3730 fragments: Analysis Method; 3500: File Name Convention
    std::string capillaryLength = "50"; // 3500 only, in cm
    std::string polymer = "POP7";       // 3500 only
};

struct PlateSample {
    Well well;
    std::string name;
    // Where the sample came from, for messages: "B3" of the sheet, or "row 7".
    std::string source;
};

// "A01", "P24": the well as the instrument names it.
std::string instrumentWellName(const Well& well);

// One thing the instrument would refuse: where ("C05", or a field such as
// "Owner") and why, in the user's language.
struct PlateRecordProblem {
    std::string where;
    std::string reason;
};

// The samples of one plate, each at its well; 8 × 12 or 16 × 24.
struct PlateContents {
    int rows = 8;
    int columns = 12;
    std::vector<PlateSample> samples;
    // What could not be read as a sample where it was gathered (a well that
    // is no well); refused with the rest.
    std::vector<PlateRecordProblem> unread;
};

// Everything the instrument would refuse, in well order then the header
// fields: sample names with characters it does not take or too long, a well
// given twice, a well off the plate, a plate without samples, header fields
// missing or holding characters it does not take. Empty when the record can
// be written.
std::vector<PlateRecordProblem> plateRecordProblems(const PlateContents& plate,
                                                    const PlateRecordHeader& header,
                                                    PlateRecordFormat format);

// The file's bytes: tab-separated, lines ending in CR LF as the instrument's
// Windows software writes them, wells in the order the instrument loads
// them (A01, B01, ... down each column). Assumes plateRecordProblems found
// nothing.
std::string plateRecordText(const PlateContents& plate, const PlateRecordHeader& header,
                            PlateRecordFormat format);

// A refused layout or a file that could not be written; the message is for
// the user as it stands, one line per problem.
class PlateRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The problems as lines "C05: reason", one per problem.
std::string plateRecordProblemText(const std::vector<PlateRecordProblem>& problems);

// Checks the record, then writes it to path through a temporary file in the
// same folder renamed over it, so a failure leaves no partial file and an
// existing file as it was. Throws PlateRecordError: for a refused layout
// before anything is written, or naming the path and the system's reason.
void writePlateRecord(const std::string& path, const PlateContents& plate,
                      const PlateRecordHeader& header, PlateRecordFormat format);

} // namespace quorbel
