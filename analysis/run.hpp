// The working storage of one analysis run, sized once from R and C, and what distinguishes the
// two analysis programs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "textio/matrix.hpp"

namespace analysis {

using textio::Matrix;
using textio::Vector;

// File numbers of an analysis run.
inline constexpr int kDataFile = 1;
inline constexpr int kCorrelationFile = 2;
inline constexpr int kSizeFreeFile = 2;  // the correlation-matrix file is closed by then
inline constexpr int kScoresFile = 3;
inline constexpr int kReportFile = 4;

// How size is removed before the eigenanalysis, and the few texts that differ with it.
struct Method {
  // Projection: the size vector is projected out of the correlation matrix (QRQ) and root 1 is
  // not deflated. Deflation: the correlation matrix is deflated by root 1 like any other root,
  // and the shape scores come from row-centred values.
  enum class SizeRemoval { projection, deflation };
  SizeRemoval size_removal;
  int scores_confirmation_spacer;                // blanks of the report's line before it
  std::array<std::string_view, 3> scores_notes;  // the notes after the scores confirmation
  std::string_view scaling_prompt;               // the size-free scaling question's prompt
};

inline constexpr Method kSizeProjection{
    Method::SizeRemoval::projection,
    3,
    {" ALSO NOTE: FOR SIMPLICITY ALL COMPONENT SCORES ARE WRITTEN",
     " TO THE FILE, INCLUDING ZEROES FOR OMITTED COMPONENTS;",
     " -USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS."},
    " AND THE RESIDUAL VARIANCE?   TYPE Y OR N..."};

inline constexpr Method kGeneralComponents{
    Method::SizeRemoval::deflation,
    2,
    {" ALSO NOTE: ALL COMPONENT SCORES ARE WRITTEN TO THE FILE",
     " INCLUDING ZEROES FOR OMITTED COMPONENTS.",
     " -- USE SCORECUT.EXE TO EXTRACT THE RELEVANT COMPONENTS."},
    " AND THE RESIDUAL VARIANCE?  TYPE Y OR N..."};

struct Run {
  explicit Run(const Method& how) : method(how) {}

  const Method& method;

  float R = 0;  // observations (rows)
  float C = 0;  // variables (columns)
  float K = 0;  // components wanted, as typed

  Matrix data;        // the data, then their standardized logs, then the size-free values
  Matrix work;        // correlation matrix, matrix of the eigenanalysis, loadings, scores
  Matrix vectors;     // eigenvectors, column k = component k
  Matrix scratch;     // size-component scratch, then the diagonal of the loadings
  Matrix projection;  // Q = I - uu' (size projection only)
  Matrix product;     // W = RQ (size projection only)

  Vector trial;     // X of the iteration
  Vector image;     // Y of the iteration
  Vector raw_mean;  // per variable, of the back-transformed values
  Vector raw_sd;
  Vector eigenvalues;  // E
  Vector root_values;  // square roots of E; first the size component's scratch y
  Vector percent;
  Vector cumulative;

  float root = 1;  // the root being completed
  float tolerance = 0.00001f;

  std::string data_file;
  std::string print_answer;
  std::string save_answer;
  std::string correlation_file;
  std::string scores_answer;
  std::string scores_file;
  std::string continue_answer;
};

}  // namespace analysis
