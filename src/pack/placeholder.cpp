// placeholder until the packer is built
