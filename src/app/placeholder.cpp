// placeholder until the run sequence is built
