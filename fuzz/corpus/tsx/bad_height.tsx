<tileset name="g"><tile id="0"><properties><property name="image_height" value="5"/></properties><image source="b.png"/></tile></tileset>
