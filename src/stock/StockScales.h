#pragma once
// Scales of the numeric columns the posting reads and writes (the account
// set's schema): quantities 4 decimals, amounts 2, average cost 6.
namespace StockScale {
inline constexpr int Quantity = 4;
inline constexpr int Amount = 2;
inline constexpr int Cost = 6;
} // namespace StockScale
