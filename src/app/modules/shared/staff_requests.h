#pragma once

// What both staff detail pages (a rider's and a butler's) ask of the server about the person they
// show: the person with their position, then the route planned for them, and the update of their
// settings, which sends every limit.
namespace StaffRequests {
inline constexpr auto detailPath = "/user/detail";
inline constexpr auto missionPlanPath = "/shop/user/mission_plan";
inline constexpr auto configPath = "/shop/user/update_config";
} // namespace StaffRequests
