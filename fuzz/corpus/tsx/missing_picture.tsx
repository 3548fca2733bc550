<tileset name="g"><tile id="0"><image source="nothing.png"/></tile></tileset>
