// The words of the stage-5 pair-group screen (rule '3'), kept where its tests can read them too.
#pragma once

#include <iterator>
#include <string_view>

namespace kelvorn {

// Pair-group screen, phase 2: words near an unexplained position that keep the helix
// (102 entries; nine stand twice, as the list was collected).
inline constexpr std::string_view kScreenWords[] = {
    "VAV", "LIL", "VII", "IIV", "LFL", "VAI", "IAV", "IFV", "VFI", "IVV", "VVI", "LWV", "VWL",
    "FSF", "YIY", "YVY", "YLY", "IML", "LMI", "VYT", "TYV", "VFL", "LFV", "LVL", "IAL", "LAI",
    "IFL", "LFI", "IGV", "VGI", "IAT", "TAI", "MVW", "WVM", "LVV", "VVL", "IILL", "LLII", "TLI",
    "ILT", "VIT", "TIV", "IWI", "LGL", "MIM", "VLL", "LLV", "ICV", "VCI", "VVF", "FVV", "IVI",
    "VGT", "TGV", "VAL", "LAV", "VDF", "FDV", "YAV", "VAY", "MHV", "VHM", "CAV", "VAC", "YLY",
    "VLI", "ILV", "ICL", "LCI", "IEY", "YEI", "IAI", "INT", "TNI", "TQL", "LQT", "LAL", "LAV",
    "VAL", "CYV", "VYC", "VIT", "TIV", "ISM", "MSI", "LSL", "TVT", "LWV", "VWL", "ASA", "IIL",
    "LII", "VSV", "LVV", "VVL", "VLV", "ISV", "VSI", "TFI", "IFT", "VNC", "CNV"};
static_assert(std::size(kScreenWords) == 102);

}  // namespace kelvorn
