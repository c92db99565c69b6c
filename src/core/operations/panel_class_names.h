// The class name of every operation panel. Stored layouts, recipes and journals keep these
// names, so the strings never change; code names a class by its constant here.
#pragma once

namespace lq::panel_class {

inline constexpr char kAddAtLineStart[] = "TControlForm_LAdd";         // operation [1]
inline constexpr char kAddAtLineEnd[] = "TControlForm_radd";           // operation [2]
inline constexpr char kFillTo[] = "TControlForm_FillStr";              // operation [3]
inline constexpr char kReplace[] = "TControlForm_th";                  // operation [4]
inline constexpr char kSaveAs[] = "TControlForm_saveas";               // operation [5]
inline constexpr char kFind[] = "TControlForm_find";                   // operation [6]
inline constexpr char kGbToBig5[] = "TControlForm_big5";               // operation [7]
inline constexpr char kBig5ToGb[] = "TControlForm_big52";              // operation [8]
inline constexpr char kLowerCase[] = "TControlForm_lcase";             // operation [9]
inline constexpr char kUpperCase[] = "TControlForm_ucase";             // operation [10]
inline constexpr char kDeleteBlankLines[] = "TControlForm_del_blank";  // operation [11]
inline constexpr char kDelete[] = "TControlForm_del";                  // operation [12]
inline constexpr char kWebText[] = "TControlForm_delwebtext";          // operation [13]
inline constexpr char kBase64Decode[] = "TControlForm_base64decode";   // operation [14]
inline constexpr char kBase64Encode[] = "TControlForm_base64encode";   // operation [15]
inline constexpr char kMergeLines[] = "TControlForm_mtoone";           // operation [16]
inline constexpr char kTemplate[] = "TControlForm_mod_out";            // operation [17]
inline constexpr char kNumberAdd[] = "TControlForm_as_num_add1";       // operation [18]
inline constexpr char kNumberSubtract[] = "TControlForm_as_num_dec";   // operation [19]
inline constexpr char kTradSimp[] = "TControlForm_ft2gb";              // operation [20] and [21]
inline constexpr char kDeleteDuplicates[] = "TControlForm_del_r";      // operation [22]
inline constexpr char kTranspose[] = "TControlForm_row2col";           // operation [23]
inline constexpr char kSplitFile[] = "TControlForm_sp_file";           // operation [24]
inline constexpr char kMd5[] = "TControlForm_md5";                     // operation [25]
inline constexpr char kUnicode[] = "TControlForm_utf";                 // operation [26]
inline constexpr char kBlankRunLimit[] = "TControlForm_blank_line";    // operation [27]
inline constexpr char kScript[] = "TControlForm_script";               // operation [28]

}  // namespace lq::panel_class
