# The peer of sizepca bootstrap: the loop an R user writes for a bootstrap of principal
# components of the log data, with each replicate's components matched to the original's by the
# largest |cosine| and reflected to them, then percentile intervals and standard errors.
#
#   Rscript peer_bootstrap.R DATA ROWS COLUMNS K REPLICATES
#
# Prints the seconds the loop took (reading the data and starting R not included, on a line of
# its own: "loop SECONDS") and the first eigenvalue's interval, so that the work is not idle.
args <- commandArgs(trailingOnly = TRUE)
data <- args[1]
n <- as.integer(args[2])
p <- as.integer(args[3])
k <- as.integer(args[4])
replicates <- as.integer(args[5])

x <- matrix(scan(data, quiet = TRUE, n = n * p), nrow = n, ncol = p, byrow = TRUE)
start <- proc.time()[["elapsed"]]
set.seed(1)
original <- prcomp(log(x), scale. = TRUE)
v0 <- original$rotation[, 1:k]
eigenvalues <- matrix(NA_real_, replicates, k)
vectors <- array(NA_real_, c(replicates, p, k))
for (b in seq_len(replicates)) {
  fit <- prcomp(log(x[sample(n, replace = TRUE), ]), scale. = TRUE)
  v <- fit$rotation[, 1:k]
  cosines <- crossprod(v0, v)
  for (j in seq_len(k)) {
    m <- which.max(abs(cosines[j, ]))
    eigenvalues[b, j] <- fit$sdev[m]^2
    vectors[b, , j] <- v[, m] * sign(cosines[j, m])
  }
}
se <- apply(eigenvalues, 2, sd)
intervals <- apply(eigenvalues, 2, quantile, probs = c(0.025, 0.975))
vector_intervals <- apply(vectors, c(2, 3), quantile, probs = c(0.025, 0.975))
elapsed <- proc.time()[["elapsed"]] - start
cat(sprintf("loop %.4f\n", elapsed))
cat(sprintf("eigenvalue 1: %.6g (se %.4g, %.6g to %.6g)\n", original$sdev[1]^2, se[1],
            intervals[1, 1], intervals[2, 1]))
