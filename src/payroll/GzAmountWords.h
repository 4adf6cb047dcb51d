#pragma once
// An amount of money in the capital numerals of cheques and payslips (人民币大写):
// 12345.67 -> 壹万贰仟叁佰肆拾伍元陆角柒分, 10 -> 拾元整, 0.05 -> 伍分, 0 -> 零元整.
#include <QString>

// The amount rounded to cents (half away from zero) in words; a negative amount starts with
// 负. Empty for amounts that are not finite or of a trillion yuan and more.
QString GzAmountInWords(double amount);
