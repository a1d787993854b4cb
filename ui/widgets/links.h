#pragma once

// The addresses the program opens through the shell.
namespace qarn::links
{

inline constexpr char makerSite[] = "https://www.selvoqarn.com/";
inline constexpr char makerDomain[] = "SelvoQarn.com";
inline constexpr char onlineHelp[] = "https://www.selvoqarn.com/help.htm";
inline constexpr char makerMail[] = "mailto:info@selvoqarn.com";
inline constexpr char developerSite[] = "https://www.vexmoor.com/";
inline constexpr char licenceDocument[] = "License.rtf";

} // namespace qarn::links
